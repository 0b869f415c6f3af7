// A scripted stand-in for the native web-view activity: registered under the activity's class
// name, it records every static call (with how many references were open meanwhile) and fails
// the methods it is told to fail.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/NativeClass.h"
#include "game/config/WebViewController.h"

namespace testsupport {

class ScriptedActivity : public engine::NativeClassDef {
public:
    struct Call {
        std::string method;
        engine::NativeArgs args;
        int openReferences;
    };

    ScriptedActivity() : NativeClassDef(game::WebViewController::activityClass) {
        for (const char* method : {"SetToastObj", "LoadDummyExitView", "LoadDummyMoreGamesView", "ShowToastMessage",
                                   "showMoreGamesView", "showExitView", "hideWebView"}) {
            std::string name = method;
            AddStaticMethod(name, [this, name](const engine::NativeArgs& args) {
                calls.push_back({name, args, OpenReferences()});
                if (failing.count(name)) return engine::NativeResult::Fail(name + " is scripted to fail");
                return engine::NativeResult::Ok();
            });
        }
    }
    static std::shared_ptr<ScriptedActivity> Install() {
        auto activity = std::make_shared<ScriptedActivity>();
        engine::NativeClass::Register(activity);
        return activity;
    }
    static void Uninstall() { engine::NativeClass::Unregister(game::WebViewController::activityClass); }

    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.method);
        return out;
    }

    std::vector<Call> calls;
    std::set<std::string> failing;
};

}  // namespace testsupport
