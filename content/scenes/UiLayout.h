#pragma once

// Screens as data: a screen's objects, their places, sprites, texts and
// motions are one JSON file under content/ui/, and the screen's C++ keeps
// only the wiring by name. A node:
//
//   { "name": "btnStamina",            the name scripts and wiring use
//     "anchor": [0.5, 0.5],            anchors and pivot, fractions of the parent
//     "pivot": [0.5, 0.5],             (default: the anchor)
//     "position": [-350, 0],           the pivot's offset, reference units
//     "size": [330, 370],
//     "fill": 8,                       instead of the four above: fill the parent, inset
//     "image": { "sprite": "button_green", "colour": [1, 1, 1, 1], "sliced": true,
//                "filled": true, "fillAmount": 0, "preserveAspect": true,
//                "raycastTarget": false },      (decoration: takes no presses)
//     "text": { "text": "Level 1", "size": 40, "colour": [1, 1, 1, 1], "align": "left" },
//     "button": true,                  pressable, with the pop of every button
//     "slideIn": [0, -420],            slides in from there each time it is shown,
//     "slideSeconds": 0.4,             taking this long (default 0.4)
//     "move": { "from": [290, 60], "to": [-24, 60], "auto": false },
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

// The screen's objects under `parent`; the root node's object is returned
// (none when the file has faults, which the content check has reported).
class Layout {
public:
    static Layout Build(const std::filesystem::path& contentDir, const ScreenFile& screen,
                        engine::Transform* parent);

    engine::GameObject* root() const { return root_; }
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
};

// A reload of the layout files while the game runs, after the content check
// has passed them: the edits of each screen on show are put on its objects
// (places, sizes, sprites, colours, texts, motions, shown or not), so its
// wiring and what the game has set stay. A file that adds, removes, renames
// or moves objects, or gives one other parts (a button, a text), needs the
// screen built anew: it waits for a restart.
struct Relayout {
    std::vector<std::string> changed;  // "ui/<file>" now on screen as edited
    std::vector<std::string> restart;  // "ui/<file>" seen after a restart
};
Relayout ApplyLayouts(const std::filesystem::path& contentDir);

}  // namespace ui
