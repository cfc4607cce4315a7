#pragma once

// One switch per ad format. Nothing consults it: it is the shape in which a
// remote configuration of the formats would arrive.
struct ConfigAds {
    bool banner = true;
    bool open = true;
    bool reward = true;
    bool inter = true;
    bool native = true;
};
