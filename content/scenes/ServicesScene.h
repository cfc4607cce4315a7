#pragma once

// The services of the main scene: the ad facade and its four formats,
// analytics, remote configuration, app tracking, the screen on which the
// local ad network's ads appear, and the offline cover.
void BuildServices();
