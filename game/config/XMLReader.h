// The remote configuration reader. At start it fetches, side by side, the common document (ad
// rotations, delays, placements, prompt levels, coins, texts, links, more-games list) and the
// menu-ad document of the game's category, and writes their values into the session controller.
// It then downloads the menu-ad picture and, one after another, the more-games pictures.
//
// The store's host is the "config-host" setting (--config-host URL or settings.ini); with none,
// nothing is fetched and the built-in values hold. Links in the documents that start with "/"
// are taken on that host, so a store can move without editing its documents.
//
// Sections: fetching · reading the common document · reading the menu-ad document · pictures.
#pragma once
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "engine/core/Component.h"

namespace engine {
class Texture;
struct HttpResponse;
}  // namespace engine

namespace game {

class XMLReader : public engine::Component {
public:
    static inline engine::Ref<XMLReader> instance;

    pugi::xml_node MainNode;        ///< root of the common document
    pugi::xml_node MainMenuAdNode;  ///< root of the menu-ad document
    pugi::xml_node MoreGamesNode;   ///< its `moregames` element, when present
    int NextMGIndex = 0;            ///< next more-games picture to fetch

    void Awake() override;
    /// Starts both document fetches, when a configuration host is set.
    void Start() override;

    engine::Coroutine LoadAllCommonXML();
    engine::Coroutine LoadMenuAdXML();
    engine::Coroutine LoadMenuAd();
    engine::Coroutine DownloadImg(std::string url, int Index);

    /// Reads MainNode into the session controller, stopping at the first fault; false then.
    bool ReadAllCommonXmlData();
    /// Reads MainMenuAdNode; false when it stopped at a fault.
    bool ReadMenuAdXmlData();

    /// The "config-host" setting without a trailing '/'; empty when unset.
    static std::string ConfigHost();
    /// A link from a document: "/path" is taken on the configuration host, anything else as it is.
    static std::string OnHost(const std::string& link);
    /// The tile a more-games entry shows when its picture could not be had.
    static std::shared_ptr<engine::Texture> PlaceholderTile();

private:
    /// What a picture download gave: the picture, or nothing with the reason.
    static std::shared_ptr<engine::Texture> PictureFrom(const engine::HttpResponse& response, std::string& error);
    /// The first other slot holding the picture of the same link, or -1 (IsFoundMGLink).
    int IsFoundMGLink(const std::string& url, int index) const;
    void ContinueMoreGamesChain();

    pugi::xml_document commonDocument_, menuAdDocument_;
};

}  // namespace game
