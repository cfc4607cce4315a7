/*
 * Averages the frame rate over an interval and writes it to a label that F3 shows or hides. Update
 * adds each frame's rate to accum until timeleft runs out, then fps takes the mean and the sums
 * start again.
 */
#include "game/presentation/SC_FPSCounter.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

std::string SC_FPSCounter::Format(float fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fFPS", static_cast<double>(fps));
    return text;
}

void SC_FPSCounter::Start() {
    timeleft = updateInterval;
    if (!textStyle) return;
    textStyle->bold = true;
    textStyle->color = {1.0f, 1.0f, 1.0f, 1.0f};
    textStyle->fontSize = 30;
}

void SC_FPSCounter::Update() {
    if (textStyle && engine::Input::GetKeyDown(engine::Input::Key::F3)) {
        engine::GameObject* label = textStyle->gameObject();
        label->SetActive(!label->activeSelf());
        // Written at once, since the text was not kept up while the label was hidden.
        if (label->activeSelf()) textStyle->text = Format(fps);
    }
    // A paused frame (time scale 0) has no rate to add.
    if (engine::Time::deltaTime <= 0.0f) return;
    timeleft -= engine::Time::deltaTime;
    // deltaTime is scaled, so the scale is divided out again: at scale 0.5 a real 1/60 s frame has
    // a deltaTime of 1/120, and 0.5 * 120 gives 60.
    accum += engine::Time::timeScale / engine::Time::deltaTime;
    ++frames;
    if (timeleft > 0.0f) return;
    fps = accum / static_cast<float>(frames);
    timeleft = updateInterval;
    accum = 0.0f;
    frames = 0;
    // Only a label on screen is rewritten: a hidden counter costs no text.
    if (textStyle && textStyle->gameObject()->activeInHierarchy()) textStyle->text = Format(fps);
}
