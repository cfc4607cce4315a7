// The --script parser: any text parses or fails with one error and no
// commands; what parses is sorted, finite and inside the run.
#include <cmath>

#include "engine/platform/InputScript.h"
#include "fuzz/Fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    // A run of 0 lifts the end limit checked below: a command ending at 12 may pass there, but not
    // with 10.
    for (const double runSeconds : {0.0, 10.0}) {
        const engine::InputScriptParse parse = engine::ParseInputScript(text, runSeconds);
        FUZZ_CHECK(parse.ok() || parse.commands.empty());
        FUZZ_CHECK(parse.ok() || parse.error.starts_with("script line "));
        double last = 0.0;
        for (const engine::ScriptCommand& c : parse.commands) {
            FUZZ_CHECK(std::isfinite(c.time) && c.time >= last);
            // Two finite numbers can still add up to infinity, so the sum needs its own check.
            FUZZ_CHECK(std::isfinite(c.time + c.duration));
            FUZZ_CHECK(runSeconds == 0.0 || c.time + c.duration <= runSeconds);
            FUZZ_CHECK(c.line >= 1);
            last = c.time;
        }
        engine::InputScriptPlayer player(parse.commands);
        std::size_t taken = 0;
        // Polls at 0, 0.5 and so on to 12; the huge time after the loop collects commands due
        // later, and a command dropped or handed out twice would upset the count.
        for (double t = 0.0; t <= 12.0; t += 0.5) taken += player.TakeDue(t).size();
        taken += player.TakeDue(1e308).size();
        FUZZ_CHECK(taken == parse.commands.size() && player.Finished());
    }
    return 0;
}
