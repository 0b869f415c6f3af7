// Sharing the game: handing a link (or the app itself) to the platform's way of sharing. The
// desktop's way is the clipboard; what the player should be told comes back as a note.
#pragma once
#include <memory>
#include <string>

namespace services::share {

struct ShareResult {
    bool ok = false;      ///< false: the share call itself failed
    std::string note;     ///< a short line for the player ("" for none)
    std::string error;    ///< why it failed
};

class ShareService {
public:
    virtual ~ShareService() = default;
    /// Shares a link.
    virtual ShareResult ShareLink(const std::string& link) = 0;
    /// Shares the app, for a reward reason (the app's own link is the service's business).
    virtual ShareResult ShareApp(int reason) = 0;

    static ShareService* Get();
    static void Install(std::unique_ptr<ShareService> service);
};

/// The desktop: the link goes to the clipboard (SDL's), and the note says so.
class ClipboardShare : public ShareService {
public:
    explicit ClipboardShare(std::string appLink) : appLink_(std::move(appLink)) {}
    ShareResult ShareLink(const std::string& link) override;
    ShareResult ShareApp(int reason) override;

private:
    std::string appLink_;
};

}  // namespace services::share
