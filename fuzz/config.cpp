// The common configuration document as the remote store serves it (XML): any bytes are read into
// the session controller's values, or stop the reading at the first fault. The more-games element
// is left out: reading it starts picture downloads, which are not this target's business.
#include <pugixml.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzInput.h"
#include "game/config/XMLReader.h"
#include "game/session/AdManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    // One session controller and reader for the whole run, in a scene that is never played.
    static engine::Scene scene("Fuzz", -1);
    static engine::GameObject* object = scene.CreateObject("AdManager");
    static game::AdManager* ad = object->AddComponent<game::AdManager>();
    static game::XMLReader* reader = object->AddComponent<game::XMLReader>();
    game::AdManager::instance = ad;

    pugi::xml_document document;
    if (!document.load_buffer(data, size)) return 0;
    pugi::xml_node root = document.document_element();
    root.remove_child("moregames");
    reader->MainNode = root;
    reader->ReadAllCommonXmlData();
    reader->MainNode = {};
    return 0;
}
