/*
 * Fetches two XML documents over HTTP, copies their values into AdManager and then downloads the
 * pictures they link to. Start launches one coroutine per document; each parses its response into
 * a member document, takes a node from it and passes on to a Read method. Reading runs in a fixed
 * order and stops at the first fault, so values stored before it stay and later ones keep what
 * they held. AdManager may go away during a wait, so it is looked up again before results are
 * stored. More-games pictures form a chain in which one download starts the next through
 * NextMGIndex.
 */
#include "game/config/XMLReader.h"

#include <algorithm>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Settings.h"
#include "engine/net/Http.h"
#include "engine/net/WebPicture.h"
#include "engine/render/Texture.h"
#include "game/config/ConfigValues.h"
#include "game/config/LCMoreGames.h"
#include "game/config/MenuAdPage.h"
#include "game/config/WebViewController.h"
#include "game/engagement/NotificationController.h"
#include "game/engagement/WelcomeGiftPage.h"
#include "game/session/AdManager.h"

using engine::Log;
using engine::Str;

namespace game {

namespace {

/// Reads attributes of the root's direct child elements, and says what was wrong with the
/// first one that could not be read.
class ElementReader {
public:
    // An empty node is accepted: pugixml answers child() on it with another empty node, so the
    // first read records a missing element instead of crashing.
    explicit ElementReader(pugi::xml_node root) : root_(root) {}

    // Nothing comes back only when the element or the attribute is missing; an attribute that is
    // present but empty is returned as an empty text.
    std::optional<std::string> Text(const char* element, const char* attribute) {
        pugi::xml_node node = root_.child(element);
        if (!node) return Fault(Str("no ", element, " element"));
        pugi::xml_attribute attr = node.attribute(attribute);
        if (!attr) return Fault(Str(element, " has no ", attribute));
        return std::string(attr.value());
    }
    // The lambda carries the limits into Parsed, which does the fetching and the fault. The last
    // argument finishes the fault's sentence, such as "a whole number from 0 to 5".
    std::optional<int> Whole(const char* element, const char* attribute, int min, int max) {
        return Parsed(element, attribute, [&](const std::string& t) { return config::ParseWhole(t, min, max); },
                      Str("a whole number from ", min, " to ", max));
    }
    std::optional<float> Decimal(const char* element, const char* attribute, double min, double max) {
        return Parsed(element, attribute, [&](const std::string& t) { return config::ParseDecimal(t, min, max); },
                      Str("a number of seconds from ", min, " to ", max));
    }
    std::optional<std::vector<int>> List(const char* element, const char* attribute, int min, int max) {
        return Parsed(element, attribute, [&](const std::string& t) { return config::ParseWholeList(t, min, max); },
                      Str("whole numbers from ", min, " to ", max, " joined by _"));
    }
    /// Records a fault found by the caller; always nothing.
    std::nullopt_t Fault(const std::string& why) {
        // Keeps the first fault, since that is the one that stopped the reading; later calls leave
        // it alone.
        if (fault.empty()) fault = why;
        // nullopt converts to an optional of whatever type the calling method returns, so one
        // "return Fault(...)" suits them.
        return std::nullopt;
    }

    std::string fault;

private:
    // The return type is taken from the parser, so the same steps serve int, float and vector
    // results.
    template <typename Parse>
    auto Parsed(const char* element, const char* attribute, Parse parse, const std::string& wanted)
        -> decltype(parse(std::string())) {
        auto text = Text(element, attribute);
        // Text has already recorded what was missing, so no second fault is written here.
        if (!text) return std::nullopt;
        auto value = parse(*text);
        // For element Coins, attribute RateCoins and text abc the fault starts: Coins
        // RateCoins="abc" is not a whole number.
        if (!value) Fault(Str(element, " ", attribute, "=\"", *text, "\" is not ", wanted));
        return value;
    }

    pugi::xml_node root_;
};

/// Stores a value that could be read; false (and the field untouched) when it could not.
template <typename T>
bool Into(const std::optional<T>& value, T& field) {
    // Tests whether a value is there, not what it is, so 0 and an empty text are stored too.
    if (!value) return false;
    field = *value;
    return true;
}

// Returns false so that a reader can log and leave in one statement. A fault must have been
// recorded first, because its text is what gets logged.
bool Stopped(const char* document, const ElementReader& reader) {
    Log::Warning(Str("------- ", document, " read up to a fault and no further: ", reader.fault));
    return false;
}

// The part before the separator is the app id, the part after it the project id. Without a
// NotificationController the pair is dropped, which is no fault.
void StorePushIds(const std::pair<std::string, std::string>& ids) {
    if (!NotificationController::instance) return;
    NotificationController::instance->PushAppID = ids.first;
    NotificationController::instance->GoogleProjectID = ids.second;
}

// Counts elements alone, so a comment or declaration beside the root does not make a document
// invalid.
int RootElements(const pugi::xml_document& document) {
    int n = 0;
    for (pugi::xml_node node : document.children())
        if (node.type() == pugi::node_element) ++n;
    return n;
}

/// Parses a whole document; a text that does not parse leaves nothing behind.
bool ParseDocument(pugi::xml_document& document, const std::string& text) {
    // load_buffer parses its own copy, so the nodes outlive the text. It also replaces the old
    // tree, which ends the life of nodes taken from it.
    pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    std::string error;
    if (!result) error = Str(result.description(), " at offset ", result.offset);
    else if (RootElements(document) != 1)
        error = "a document has exactly one root element";  // the parser itself lets more through
    if (error.empty()) return true;
    // A failed parse can leave a partial tree, and a document with two roots a complete one; the
    // reset drops both.
    document.reset();
    Log::Error("----------------Error loading :\n" + error);
    return false;
}

}  // namespace

// ---- fetching -----------------------------------------------------------------------------

void XMLReader::Awake() { instance = this; }

void XMLReader::Start() {
    if (ConfigHost().empty()) {
        Log::Info("------- No configuration host set (config-host): the built-in configuration holds");
        return;
    }
    // Neither coroutine waits for the other. They write different AdManager fields, but both may
    // store push ids, and then the one that reads last wins.
    StartCoroutine(LoadAllCommonXML());
    StartCoroutine(LoadMenuAdXML());
}

std::string XMLReader::ConfigHost() {
    // The setting is read on each call. Stripping every trailing slash, so that "cfg//" becomes
    // "cfg", lets OnHost append a link that begins with one.
    std::string host = engine::Settings::Get("config-host");
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host;
}

std::string XMLReader::OnHost(const std::string& link) {
    // "/a.png" gets the host in front, while "//cdn/a.png" names a host of its own and stays as it
    // is. With no host set, "/a.png" is returned unchanged.
    if (!link.empty() && link[0] == '/' && (link.size() < 2 || link[1] != '/')) return ConfigHost() + link;
    return link;
}

namespace {

// True also promises that AdManager exists, which lets the callers dereference it straight
// afterwards.
bool MayFetch() {
    if (!AdManager::instance) return false;
    if (AdManager::instance->isWifi_OR_Data_Availble()) return true;
    Log::Info("No Internet Connection to get XML data");
    return false;
}

// Unparsed is kept apart from Failed because the menu-ad fetch still starts push messages after a
// document that arrived but could not be parsed.
enum class Fetched { Failed, Unparsed, Loaded };

/// What a document fetch gave, with the reader's log lines for each outcome.
Fetched TakeDocument(const engine::HttpResponse& response, pugi::xml_document& document) {
    if (!response.Ok()) {
        Log::Error("---------- error DoSomething");
        Log::Warning(response.error);
        return Fetched::Failed;
    }
    Log::Error("implement code");
    if (!ParseDocument(document, response.body)) return Fetched::Unparsed;
    Log::Error("------------------------ loaded");
    // AdManager may have gone during the request. Reporting Failed then keeps the callers from
    // reading values into it.
    return AdManager::instance ? Fetched::Loaded : Fetched::Failed;
}

}  // namespace

engine::Coroutine XMLReader::LoadAllCommonXML() {
    if (!MayFetch()) co_return;
    Log::Error("------------------------XML Reader Start");
    engine::HttpResponse response = co_await engine::Http::Get(OnHost(AdManager::instance->AllCommonUrl));
    if (TakeDocument(response, commonDocument_) != Fetched::Loaded) co_return;
    // The node is a handle into commonDocument_ and is valid while that tree is. Under any other
    // root name it is empty, and the reading stops at its first entry.
    MainNode = commonDocument_.child("GameData");
    ReadAllCommonXmlData();
}

engine::Coroutine XMLReader::LoadMenuAdXML() {
    if (!MayFetch()) co_return;
    // Without this check OnHost would pass an empty link on to the request.
    if (AdManager::instance->MenuAdUrl.empty()) {
        Log::Warning("------- This game's category has no menu-ad document");
        co_return;
    }
    Log::Error("------------------------MenuAdXML Reader Start");
    engine::HttpResponse response = co_await engine::Http::Get(OnHost(AdManager::instance->MenuAdUrl));
    // After a successful read ReadMenuAdXmlData starts push messages itself, so the Loaded case
    // leaves that to it.
    switch (TakeDocument(response, menuAdDocument_)) {
        case Fetched::Failed: co_return;
        case Fetched::Unparsed:
            if (NotificationController::instance) NotificationController::instance->initPushLocally();
            co_return;
        case Fetched::Loaded: break;
    }
    MainMenuAdNode = menuAdDocument_.child("games");
    ReadMenuAdXmlData();
}

// ---- reading the common document ----------------------------------------------------------

bool XMLReader::ReadAllCommonXmlData() {
    Log::Error("---------- ReadingXmlData ------------");
    // AdManager must exist here. LoadAllCommonXML makes sure of it by going on only after Loaded.
    AdManager& ad = *AdManager::instance;
    ElementReader r(MainNode);
    using Range = config::ConfigRange;

    // Each list is emptied before its values are read, so a malformed one is left empty.
    auto list = [&r](std::vector<int>& field, const char* element, const char* attribute, int min, int max) {
        field.clear();
        return Into(r.List(element, attribute, min, max), field);
    };
    // The || chain fixes the order: a bad ShareCoins leaves the levels and RateCoins already
    // stored and both rotation lists untouched.
    if (!list(ad.RatingPopInLevels, "PopUpLvls", "RateInLvls", 1, Range::maxLevel) ||
        !list(ad.SharingPopInLevels, "PopUpLvls", "ShareInLvls", 1, Range::maxLevel) ||
        !Into(r.Whole("Coins", "RateCoins", 0, Range::maxCoins), ad.RateCoins) ||
        !Into(r.Whole("Coins", "ShareCoins", 0, Range::maxCoins), ad.ShareCoins) ||
        !list(ad.RotationAdsList, "AdType", "RotationType", 0, Range::maxNetworkCode) ||
        !list(ad.RotationVideoAdsList, "AdType", "RotationRewardType", 0, Range::maxNetworkCode))
        return Stopped("allcomman", r);
    // Placed after the chain, so it runs only when both rotation lists were read.
    ad.SetInitialAdIndex();

    // Widened because Decimal takes its limits as doubles; AdDelay, a whole number, uses the same
    // limit as it stands.
    const double day = Range::maxDelaySeconds;
    if (!Into(r.Text("Desc", "RateDesc"), ad.RateDesc) || !Into(r.Text("Desc", "ShareDesc"), ad.ShareDesc) ||
        !Into(r.Decimal("Addelay", "lcaddelay", 0, day), ad.LcAdDelay) ||
        !Into(r.Decimal("Addelay", "lfaddelay", 0, day), ad.LfAdDelay) ||
        !Into(r.Decimal("Addelay", "prelfdelay", 0, day), ad.PreLfAdDelay) ||
        !Into(r.Decimal("Addelay", "upldelay", 0, day), ad.LsAdDelay) ||
        !Into(r.Whole("Addelay", "Addelay", 0, Range::maxDelaySeconds), ad.AdDelay))
        return Stopped("allcomman", r);
    // With a delay of 30 this gives -30, so at clock 0 a full delay already lies behind the last
    // ad.
    ad.LastAdShownTime = -static_cast<float>(ad.AdDelay);

    if (!Into(r.Text("shareLink", "urlFB"), ad.ShareUrl)) return Stopped("allcomman", r);

    // Entry by entry: a seventh value finds no switch and stops the reading there.
    auto pages = r.Text("AdIn", "pages");
    if (!pages) return Stopped("allcomman", r);
    size_t index = 0, start = 0;
    while (true) {
        // "1_0" is cut at position 1, giving "1", and the rest from position 2 gives "0". Fewer
        // values than switches are accepted, and the remaining switches keep what they had.
        const size_t cut = pages->find('_', start);
        if (index >= ad.AdInPages.size()) {
            r.Fault(Str("AdIn pages=\"", *pages, "\" has more than ", ad.AdInPages.size(), " values"));
            return Stopped("allcomman", r);
        }
        // For the last piece cut is npos, so the length runs past the end and substr trims it.
        auto value = config::ParseWhole(pages->substr(start, cut - start), 0, Range::maxPageSwitch);
        if (!value) {
            r.Fault(Str("AdIn pages=\"", *pages, "\" is not whole numbers from 0 to ", Range::maxPageSwitch, " joined by _"));
            return Stopped("allcomman", r);
        }
        ad.AdInPages[index++] = *value;
        if (cut == std::string::npos) break;
        start = cut + 1;
    }

    // The element is optional, but one whose ids cannot be split stops the reading before the
    // more-games part.
    if (pugi::xml_node notification = MainNode.child("Notification")) {
        auto ids = config::SplitPair(notification.attribute("pushids").value());
        if (!ids) {
            r.Fault("Notification pushids has no _");
            return Stopped("allcomman", r);
        }
        StorePushIds(*ids);
    }

    if (pugi::xml_node moreGames = MainNode.child("moregames")) {
        MoreGamesNode = moreGames;
        // Emptied first so that a second reading replaces the links instead of adding to them.
        ad.MgImgLinkList.clear();
        // The attributes are numbered from 1 to 10. A missing number is skipped rather than stored
        // as an empty link.
        for (int n = 1; n <= 10; ++n)
            if (pugi::xml_attribute link = moreGames.attribute(Str("mgImgLink", n).c_str()))
                ad.MgImgLinkList.push_back(OnHost(link.value()));
        ad.MgLinkToList.clear();
        for (size_t n = 1; n <= ad.MgImgLinkList.size(); ++n)
            if (pugi::xml_attribute link = moreGames.attribute(Str("mgLinkto", n).c_str()))
                ad.MgLinkToList.push_back(OnHost(link.value()));
        // A null slot means a picture not settled yet. The list needs its full size before the
        // first download, which stores its result by index.
        ad.MgImgList.assign(ad.MgImgLinkList.size(), nullptr);
        // Starts the first picture only; DownloadImg carries the chain on from there.
        if (!ad.MgImgLinkList.empty()) StartCoroutine(DownloadImg(ad.MgImgLinkList[0], 0));
    }
    return true;
}

// ---- reading the menu-ad document ---------------------------------------------------------

bool XMLReader::ReadMenuAdXmlData() {
    AdManager& ad = *AdManager::instance;
    ElementReader r(MainMenuAdNode);
    pugi::xml_node chosen = MainMenuAdNode.child(engine::Application::identifier.c_str());
    // Points into the identifier's own buffer. The choice has to be settled before the link lambda
    // below uses it.
    const char* name = engine::Application::identifier.c_str();
    if (chosen) {
        Log::Info("---------- found");
        // Push ids are optional and are read from the game's own element, not from the common one.
        if (pugi::xml_attribute pushids = chosen.attribute("pushids")) {
            auto ids = config::SplitPair(pushids.value());
            if (!ids) {
                r.Fault(Str(name, " pushids has no _"));
                return Stopped("menu-ad document", r);
            }
            StorePushIds(*ids);
        }
    } else {
        Log::Info("not found");
        name = "common";
        if (!MainMenuAdNode.child(name)) {
            r.Fault(Str("neither a ", engine::Application::identifier, " element nor a common one"));
            return Stopped("menu-ad document", r);
        }
    }

    // The host is added only after a successful read, so a field that could not be read keeps its
    // old value unaltered.
    auto link = [&](const char* attribute, std::string& field) {
        if (!Into(r.Text(name, attribute), field)) return false;
        field = OnHost(field);
        return true;
    };
    if (!link("mimg", ad.MenuAdImgLink) || !link("linkto", ad.MenuAdLinkTo) || !link("MgLink", ad.MgLink) ||
        !link("exitLink", ad.ExitLink))
        return Stopped("menu-ad document", r);

    if (WebViewController::instance) WebViewController::instance->LoadDummyUrls();
    // An empty mimg passes the checks above and simply means that there is no picture to load.
    if (!ad.MenuAdImgLink.empty()) StartCoroutine(LoadMenuAd());
    if (NotificationController::instance) NotificationController::instance->initPushLocally();
    return true;
}

// ---- pictures -----------------------------------------------------------------------------

std::shared_ptr<engine::Texture> XMLReader::PictureFrom(const engine::HttpResponse& response, std::string& error) {
    // Both ways to fail fill in error: the request's own message, or the decoder's with the
    // address in front.
    if (!response.Ok()) {
        error = response.error;
        return nullptr;
    }
    std::optional<engine::Bitmap> picture = engine::WebPicture::Decode(response.body, error);
    if (!picture) {
        error = Str(response.url, ": ", error);
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture>(std::move(*picture));
    // Clamping keeps linear filtering from mixing in colours of the opposite edge at the border.
    texture->SetWrap(engine::TextureWrap::Clamp);
    texture->SetFilter(engine::TextureFilter::Linear);
    return texture;
}

std::shared_ptr<engine::Texture> XMLReader::PlaceholderTile() {
    // Made on the first call and shared afterwards, so several failed pictures use one texture.
    static const std::shared_ptr<engine::Texture> tile =
        engine::Texture::VerticalGradient(64, 64, {0.46f, 0.49f, 0.53f, 1}, {0.30f, 0.32f, 0.36f, 1});
    return tile;
}

engine::Coroutine XMLReader::LoadMenuAd() {
    // Copied because AdManager and its link may change while the picture is awaited.
    const std::string link = AdManager::instance->MenuAdImgLink;
    engine::HttpResponse response = co_await engine::Http::GetPicture(link);
    if (!AdManager::instance) co_return;
    AdManager& ad = *AdManager::instance;
    std::string error;
    std::shared_ptr<engine::Texture> picture = PictureFrom(response, error);
    if (!picture) {
        Log::Info(Str("menuAd not loaded=", error));
        co_return;
    }
    Log::Info(Str("---------- OpenMenuScene from XML Reader is Menuloaded=", ad.IsMenuLoaded));
    // The picture is stored before the page is told to use it and before the menu scene is opened.
    ad.menuAdImg = picture;
    if (MenuAdPage::instance) MenuAdPage::instance->SetMenuAdTexture();
    // The menu opens from here only if the gift page is not showing and the stored flag is "true";
    // the default "false" covers a player without one.
    const bool giftShowing = WelcomeGiftPage::instance && WelcomeGiftPage::instance->IsShowing();
    if (!giftShowing && engine::Prefs::GetString("IsGotWelcomeGift", "false") == "true")
        ad.StartCoroutine(ad.OpenMenuScene(0, true));
}

int XMLReader::IsFoundMGLink(const std::string& url, int index) const {
    // For links A, B, A slot 2 finds slot 0. A slot holding the placeholder counts as filled, so a
    // link that failed once is not tried again for a later slot.
    const AdManager& ad = *AdManager::instance;
    for (size_t i = 0; i < ad.MgImgLinkList.size() && i < ad.MgImgList.size(); ++i)
        if (static_cast<int>(i) != index && ad.MgImgLinkList[i] == url && ad.MgImgList[i]) return static_cast<int>(i);
    return -1;
}

engine::Coroutine XMLReader::DownloadImg(std::string url, int Index) {
    if (!AdManager::instance) co_return;
    const int duplicate = IsFoundMGLink(url, Index);
    // Set before the first wait and before either continue call, because ContinueMoreGamesChain
    // takes its next slot from it.
    NextMGIndex = Index + 1;
    if (duplicate >= 0) {
        AdManager::instance->MgImgList[Index] = AdManager::instance->MgImgList[duplicate];
        ContinueMoreGamesChain();
        co_return;
    }
    engine::HttpResponse response = co_await engine::Http::GetPicture(url);
    if (!AdManager::instance) co_return;
    AdManager& ad = *AdManager::instance;
    std::string error;
    std::shared_ptr<engine::Texture> picture = PictureFrom(response, error);
    if (!picture) {
        Log::Warning(Str("------- more-games picture ", Index + 1, " not loaded, a plain tile shows instead: ", error));
        picture = PlaceholderTile();
    }
    // The list may have changed size during the wait, so the index is checked again.
    if (Index < static_cast<int>(ad.MgImgList.size())) ad.MgImgList[Index] = picture;
    ContinueMoreGamesChain();
    // The chain has moved on by now; the tiles are filled once every picture is in, so that the
    // last one is not left blank while its download still runs.
    const bool allIn = std::all_of(ad.MgImgList.begin(), ad.MgImgList.end(), [](const auto& p) { return p != nullptr; });
    // For the last of four pictures NextMGIndex is 4 and no slot is null, so the tiles are made
    // now unless they already exist.
    if (LCMoreGames::instance && !LCMoreGames::instance->IsCreatedMGList &&
        NextMGIndex >= static_cast<int>(ad.MgImgList.size()) && allIn)
        LCMoreGames::instance->CreateMGList(static_cast<int>(ad.MgImgList.size()));
}

// Each picture calls this once it is settled, so downloads run one at a time. The chain ends when
// the index reaches the end of the shorter list.
void XMLReader::ContinueMoreGamesChain() {
    const AdManager& ad = *AdManager::instance;
    // The chain runs only while there are target links; a duplicate settles at once.
    if (NextMGIndex < static_cast<int>(ad.MgLinkToList.size()) && NextMGIndex < static_cast<int>(ad.MgImgLinkList.size()))
        StartCoroutine(DownloadImg(ad.MgImgLinkList[NextMGIndex], NextMGIndex));
}

}  // namespace game
