#pragma once

// Screens as data: a screen's objects, their places, sprites, texts and
// motions are one JSON file under content/ui/, and the screen's C++ keeps
// only the wiring by name. A node:
//
//   { "name": "btnStamina",            the name scripts and wiring use
//     "anchor": [0.5, 0.5],            anchors and pivot, fractions of the parent
//     "anchorMax": [1, 0.5],           stretches from "anchor" to there (default: none)
//     "pivot": [0.5, 0.5],             (default: the anchor)
//     "position": [-350, 0],           the pivot's offset, reference units
//     "size": [330, 370],              (added to the stretch, if any)
//     "fill": 8,                       instead of the above: fill the parent, inset
//                                      (a "position" beside it shifts it)
//     "scale": 2,                      drawn this many times larger
//     "image": { "sprite": "button_green", "colour": [1, 1, 1, 1], "sliced": true,
//                "filled": true, "fillAmount": 0, "preserveAspect": true,
//                "raycastTarget": false,        (decoration: takes no presses)
//                "hitSize": [144, 144] },       (takes presses in at least this area)
//     "text": { "text": "Level 1", "size": 40, "colour": [1, 1, 1, 1], "align": "left",
//               "valign": "top", "wrap": true, "outline": 0,
//               "outlineColour": [0, 0, 0, 1] },   (default outline: size / 14, shadow)
//     "button": true,                  pressable, with the pop of every button
//     "slideIn": [0, -420],            slides in from there each time it is shown,
//     "slideSeconds": 0.4,             taking this long (default 0.4)
//     "move": { "from": [290, 60], "to": [-24, 60], "auto": false },
//     "popIn": 0.2,                    on a popup: grows from nothing this long after
//     "popSeconds": 0.4,               each show, taking this long (default 0.4)
//     "bob": [0, 14],                  moves back and forth by this much for ever,
//     "bobSeconds": 0.5,               this long each way (default 0.5)
//     "pressAndHold": true, "badge": true, "iconScale": true,
//     "active": false,
//     "children": [ ... ] }
//
// A content folder without the file plays the shipped one.
// A fault is reported as "ui/<file>:LINE: what is wrong", never a crash:
// content with faults does not start the game.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace ui {

// What a screen's wiring takes from its file: a name and what it must carry.
struct Need {
    enum class Kind { Object, Button, Image, Text };
    std::string name;  // a name, or a path's trailing part ("btnStamina/txtLevel")
    Kind kind = Kind::Object;
};

struct ScreenFile {
    const char* file;  // under content/ui/
    std::vector<Need> needs;
};

// Every fault of one screen file against what its wiring needs.
std::vector<std::string> CheckScreen(const std::filesystem::path& contentDir,
                                     const ScreenFile& screen);

// An object that pops in on its popup's every show.
struct PopIn {
    engine::Transform* transform;
    float delay, seconds;
};

// The screen's objects under `parent` (none: the root object stands alone,
// to become a canvas of its own); the root node's object is returned
// (none when the file has faults, which the content check has reported).
class Layout {
public:
    static Layout Build(const std::filesystem::path& contentDir, const ScreenFile& screen,
                        engine::Transform* parent);

    engine::GameObject* root() const { return root_; }
    // Plays the "popIn" entrances each time `show` fires (a popup's show).
    void PopInOn(engine::UIEvent& show) const;
    // The object of a needed name, or its component; wiring by name.
    engine::GameObject* Find(const std::string& name) const;
    template <class T>
    T* Get(const std::string& name) const {
        engine::GameObject* o = Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    engine::GameObject* root_ = nullptr;
    std::vector<std::pair<std::string, engine::GameObject*>> named_;
    std::vector<PopIn> popIns_;
};

// A reload of the layout files while the game runs, after the content check
// has passed them: the edits of each screen on show are put on its objects
// (places, sizes, sprites, colours, texts, slides and moves, shown or not),
// so its wiring and what the game has set stay; objects new in a file are
// built where it puts them, and taken out again when the file drops them. A
// file that takes, renames, reorders or moves an object the screen was built
// with, gives one other parts (a button, a text) or changes a "bob" or
// "popIn" (set up once, when the screen is built) needs the screen built
// anew: it waits for a restart.
struct Relayout {
    std::vector<std::string> changed;  // "ui/<file>" now on screen as edited
    std::vector<std::string> restart;  // "ui/<file>" seen after a restart, nothing changed
};
Relayout ApplyLayouts(const std::filesystem::path& contentDir);

}  // namespace ui
