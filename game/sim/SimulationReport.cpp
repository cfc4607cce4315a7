/*
 * Turns the record of a bot's run into three CSV texts, an SVG plot and a table for the console.
 * WriteSimulationReport builds every text in memory first and then writes the four files in one
 * loop, so a failed file does not keep the others from being tried. The helpers above it format
 * numbers, quote text for CSV or XML, look up opponents and draw the plot. Times come in as
 * seconds of game time; only the table's first line also gives the real time spent.
 */
#include "game/sim/SimulationReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Fixed(double v, int digits) {
    char s[64];
    std::snprintf(s, sizeof s, "%.*f", digits, v);
    return s;
}

// Commas and quotes in an opponent's name stay inside its cell.
std::string CsvText(const std::string& text) {
    // Plain text goes through unchanged. Otherwise the cell is wrapped in quotes and each inner
    // quote doubled: Al "Ox", Jr becomes "Al ""Ox"", Jr".
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Each source character is looked at once, so the ampersands of the entities written here are not
// escaped again.
std::string XmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

const std::string& OpponentName(const DataGame& tables, int row) {
    static const std::string none = "?";
    if (tables.Tournament.empty()) return none;
    // The row is clamped into the table, so a row below 0 gives the first opponent and one past
    // the end the last. The size test above must come first, since an empty table has no valid
    // range.
    const std::size_t i = static_cast<std::size_t>(
        std::clamp(row, 0, static_cast<int>(tables.Tournament.size()) - 1));
    return tables.Tournament[i].Name;
}

// Draws money and income on one shared logarithmic axis. The plot area is 900 by 450 units, set in
// from the edges to leave room for the labels. Later elements cover earlier ones, so the grid
// comes first, then the ladder steps, the two curves and the frame.
std::string Svg(const Bot::Record& record, const std::string& title, double gameSeconds) {
    const double width = 1000, height = 560, left = 80, right = 20, top = 50, bottom = 60;
    const double plotW = width - left - right, plotH = height - top - bottom;
    // `low` starts above any expected value and `high` at 1, so the axis reaches at least up to 1.
    // Only positive values count, since zero has no logarithm.
    double low = 1e300, high = 1;
    for (const Bot::Sample& s : record.samples)
        for (double v : {s.money, s.income})
            if (v > 0) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    // True only when no sample held a positive value; the axis then starts at 1.
    if (low > high) low = 1;
    // The range is widened to whole decades: values from 3 to 25000 give 0 to 5, an axis from 1 to
    // 100000.
    const double decadeLow = std::floor(std::log10(low));
    // At least one decade high, or Y would divide by zero when all values are 1.
    const double decadeHigh = std::max(std::ceil(std::log10(high)), decadeLow + 1);
    // The lower bound keeps X from dividing by zero, and the tick below from being zero, on a run
    // of no length.
    const double hours = std::max(gameSeconds / 3600.0, 1e-6);
    auto X = [&](double t) { return left + plotW * (t / 3600.0) / hours; };
    // SVG's y grows downwards, hence the 1 minus the fraction. On an axis of 0 to 5 decades, 1000
    // lies at 50 + 450 * (1 - 3/5) = 230. Values under the lowest decade, zero included, are
    // lifted to it and lie on the bottom edge.
    auto Y = [&](double v) {
        const double d = std::log10(std::max(v, std::pow(10.0, decadeLow)));
        return top + plotH * (1 - (d - decadeLow) / (decadeHigh - decadeLow));
    };

    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << left << "\" y=\"28\" font-size=\"17\">" << XmlText(title) << "</text>\n";
    // Grid: a line per decade and per hour (or per tenth of the run).
    for (double d = decadeLow; d <= decadeHigh; d += 1) {
        const double y = Y(std::pow(10.0, d));
        o << "<line x1=\"" << left << "\" x2=\"" << left + plotW << "\" y1=\"" << y << "\" y2=\""
          << y << "\" stroke=\"#ddd\"/>\n<text x=\"" << left - 8 << "\" y=\"" << y + 4
          << "\" text-anchor=\"end\">1e" << d << "</text>\n";
    }
    // From two hours on the spacing is a whole number of hours: 24 h gives ceil(2.4) = 3, so lines
    // at 0, 3, 6 up to 24. A run of one hour gets a line every 0.1 h.
    const double tick = hours >= 2 ? std::ceil(hours / 10) : hours / 10;
    // The small allowance keeps the last line at the end of the run when the added ticks round
    // slightly above `hours`.
    for (double h = 0; h <= hours + 1e-9; h += tick) {
        o << "<line x1=\"" << X(h * 3600) << "\" x2=\"" << X(h * 3600) << "\" y1=\"" << top
          << "\" y2=\"" << top + plotH << "\" stroke=\"#eee\"/>\n<text x=\"" << X(h * 3600)
          << "\" y=\"" << top + plotH + 18 << "\" text-anchor=\"middle\">"
          << Fixed(h, tick < 1 ? 1 : 0) << " h</text>\n";
    }
    // The ladder steps, each a dashed line with its number.
    for (const auto& [step, time] : record.stepReachedAt)
        o << "<line x1=\"" << X(time) << "\" x2=\"" << X(time) << "\" y1=\"" << top << "\" y2=\""
          << top + plotH << "\" stroke=\"#9b59b6\" stroke-dasharray=\"3,3\"/>\n<text x=\""
          << X(time) + 2 << "\" y=\"" << top + 12 << "\" fill=\"#9b59b6\" font-size=\"10\">" << step
          << "</text>\n";
    // `value` picks the field to draw. It is `auto` because the two lambdas passed in have
    // different types.
    auto line = [&](auto value, const char* colour) {
        o << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"";
        for (const Bot::Sample& s : record.samples) o << X(s.time) << "," << Y(value(s)) << " ";
        o << "\"/>\n";
    };
    line([](const Bot::Sample& s) { return s.money; }, "#e67e22");
    line([](const Bot::Sample& s) { return s.income; }, "#2980b9");
    o << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << plotW << "\" height=\""
      << plotH << "\" fill=\"none\" stroke=\"#333\"/>\n"
      << "<text x=\"" << left + plotW / 2 << "\" y=\"" << height - 14
      << "\" text-anchor=\"middle\">game time</text>\n"
      << "<text x=\"" << width - right - 300 << "\" y=\"28\" fill=\"#e67e22\">money</text>\n"
      << "<text x=\"" << width - right - 230
      << "\" y=\"28\" fill=\"#2980b9\">income per tick</text>\n"
      << "<text x=\"" << width - right - 110 << "\" y=\"28\" fill=\"#9b59b6\">ladder step</text>\n"
      << "</svg>\n";
    return o.str();
}

}  // namespace

// Rounds to whole seconds before splitting, so 59.6 s reads 0:01:00 and not 0:00:60. Negative
// times read as zero, and hours run on past 24.
std::string ClockText(double seconds) {
    const long total = std::lround(std::max(seconds, 0.0));
    char s[32];
    std::snprintf(s, sizeof s, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return s;
}

SimulationReport WriteSimulationReport(const Bot::Record& record, const DataGame& tables,
                                       const std::string& botName, double gameSeconds,
                                       double wallSeconds, const fs::path& folder) {
    SimulationReport report;
    std::error_code ec;
    // An error here is not reported by itself: without the folder, opening the files below fails
    // and sets `report.error`.
    fs::create_directories(folder, ec);

    std::ostringstream ladder, timeline, matches, table;
    ladder << "step,beaten,reached_at_seconds,reached_at,since_previous_seconds\n";
    table << "bot " << botName << ": " << Fixed(gameSeconds / 3600.0, 1) << " h of game time in "
          << Fixed(wallSeconds, 1) << " s\n"
          << "step  reached at  since last  by beating\n";
    // Starts at zero, so the first step's gap is counted from the start of the run.
    double previous = 0;
    for (const auto& [step, time] : record.stepReachedAt) {
        // Steps count from 1 and table rows from 0: step 1 is reached by beating row 0.
        const std::string& beaten = OpponentName(tables, step - 1);
        ladder << step << "," << CsvText(beaten) << "," << Fixed(time, 1) << "," << ClockText(time)
               << "," << Fixed(time - previous, 1) << "\n";
        char row[160];
        std::snprintf(row, sizeof row, "%4d  %10s  %10s  %s\n", step, ClockText(time).c_str(),
                      ClockText(time - previous).c_str(), beaten.c_str());
        table << row;
        previous = time;
    }
    if (record.stepReachedAt.empty()) table << "   (no ladder step reached)\n";

    timeline << "time_seconds,money,income,step,level_arm,level_leg,level_body\n";
    for (const Bot::Sample& s : record.samples)
        timeline << Fixed(s.time, 1) << "," << Fixed(s.money, 2) << "," << Fixed(s.income, 4) << ","
                 << s.step << "," << s.levelArm << "," << s.levelLeg << "," << s.levelBody << "\n";

    // Won and lost per opponent row. The map keeps the rows of matches.csv in ascending order,
    // whatever order the matches were played in.
    std::map<int, std::pair<int, int>> perOpponent;
    int won = 0, lost = 0;
    for (const Bot::Match& m : record.matches) {
        // A row's first match creates its pair as 0 and 0. The names bind by reference, so the
        // increment below lands in the map.
        auto& [w, l] = perOpponent[m.opponent];
        (m.won ? w : l) += 1;
        (m.won ? won : lost) += 1;
    }
    matches << "opponent_row,opponent,won,lost\n";
    for (const auto& [row, count] : perOpponent)
        matches << row << "," << CsvText(OpponentName(tables, row)) << "," << count.first << ","
                << count.second << "\n";
    table << "matches: " << won << " won, " << lost << " lost\n";
    if (!record.samples.empty())
        table << "at the end: money " << Fixed(record.samples.back().money, 0) << ", income "
              << Fixed(record.samples.back().income, 2) << " per tick, part levels "
              << record.samples.back().levelArm << "/" << record.samples.back().levelLeg << "/"
              << record.samples.back().levelBody << "\n";

    const std::string svg = Svg(record, "Idle Trainer, bot " + botName, gameSeconds);
    for (const auto& [name, text] :
         {std::pair<const char*, std::string>{"ladder.csv", ladder.str()},
          {"timeline.csv", timeline.str()},
          {"matches.csv", matches.str()},
          {"plot.svg", svg}}) {
        std::ofstream out(folder / name, std::ios::trunc);
        out << text;
        // Flushing before the test brings out errors still held in the buffer, and a file that did
        // not open fails here too. When several files fail, the last one is named.
        if (!out.flush()) report.error = "cannot write " + (folder / name).string();
    }
    table << "written: " << (folder / "ladder.csv").string()
          << ", timeline.csv, matches.csv, plot.svg\n";
    report.table = table.str();
    return report;
}
