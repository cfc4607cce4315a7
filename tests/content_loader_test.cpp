/*
 * Checks that game content loads correctly and that broken content is reported precisely. Loader
 * tests read a small valid fixture, or copy it to a temporary folder, damage a few cells there,
 * run LoadContent on the copy and compare the reported faults word for word and in order. A
 * separate test feeds text straight to the CSV reader to pin down quoting and line counting. The
 * last group loads the shipped balance once, shares that result between its tests, and checks
 * design rules such as price growth and milestone spacing. The edits search for exact fixture
 * text, so changing the fixture means changing the search strings and expected line numbers too.
 */
#include "game/training/ContentLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/GameFolders.h"
#include "game/training/CsvReader.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The build must define IDLETRAINER_TEST_FIXTURES as a string literal. Tests read this folder
// directly but never write to it; anything that changes files works on a ContentCopy.
const fs::path kValidFixture = fs::path(IDLETRAINER_TEST_FIXTURES) / "content" / "valid";

// Binary mode keeps line ends and a byte order mark as they are on disk. A file that cannot be
// opened gives an empty string, which Edit then reports as search text not found.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is flushed before a
    // following LoadContent reads the file. Opening it also truncates the old content.
    std::ofstream(path, std::ios::binary) << text;
}

// A private copy of the small valid content, to break one cell at a time.
class ContentCopy {
public:
    ContentCopy() {
        std::string pattern = (fs::temp_directory_path() / "idletrainer-content-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of a
        // std::string, and dir_ takes the name only after the folder exists.
        if (mkdtemp(pattern.data())) dir_ = pattern;
        // The target folder already exists, so the fixture's contents land directly in it and the
        // tables end up in dir_/balance. The recursive option is what brings that subfolder along.
        fs::copy(kValidFixture, dir_, fs::copy_options::recursive);
    }
    ~ContentCopy() {
        // The overload with an error code reports failure through `error` instead of throwing,
        // because an exception leaving a destructor would end the test program.
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    // Each object owns its folder and deletes it on destruction; a copied object would delete the
    // same folder a second time, possibly while the other is still using it.
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    // Replaces the first appearance of `from` in balance/<file>.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        const fs::path path = dir_ / "balance" / file;
        std::string text = ReadText(path);
        const std::size_t at = text.find(from);
        // ASSERT_NE returns from Edit only, which is why Edit must return void. The calling test
        // is marked failed but goes on with the file unedited.
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        // Only the first match changes, so `from` has to carry enough neighbouring cells to be
        // unique up to that point. In keg_weights.csv, "1,0,25" names one row where "1" alone
        // could hit another.
        text.replace(at, from.size(), to);
        WriteText(path, text);
    }
    void Remove(const std::string& file) { fs::remove(dir_ / "balance" / file); }

    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// Replaces the first `from` in the file by `to`; an empty `from` removes it.
struct Edit {
    // Bare file name; ContentCopy adds the balance folder in front.
    std::string file;
    std::string from;
    std::string to;
};

struct BrokenCase {
    // Printed through SCOPED_TRACE when the case fails, since the cases share one test body.
    std::string what;
    // Applied in order, each to the result of the one before, so several edits may touch the same
    // file.
    std::vector<Edit> edits;
    // The complete list in the order the loader reports it. An empty list means that the edited
    // content must still load.
    std::vector<std::string> faults;
};

TEST(ContentLoaderTest, ReadsTheSmallFixture) {
    const ContentLoadResult loaded = LoadContent(kValidFixture);
    // Fatal on purpose, like the size checks below: the lines after it index into the tables,
    // which is only valid once the rows are known to be there.
    ASSERT_THAT(loaded.faults, IsEmpty());
    const GameContent& c = loaded.content;
    ASSERT_EQ(c.dataGame.Upgrade.size(), 4u);
    // The label contains a comma, so it arrives whole only if the reader honours quotes; a plain
    // split on commas would shift the columns after it.
    EXPECT_EQ(c.dataGame.Upgrade[2].WeightShow, "7,5 kg");
    EXPECT_FLOAT_EQ(c.dataGame.Upgrade[2].Multiply, 1.5f);
    EXPECT_DOUBLE_EQ(c.dataGame.Upgrade[3].PriceStaminaBody, 16);
    ASSERT_EQ(c.dataGame.Tournament.size(), 2u);
    EXPECT_EQ(c.dataGame.Tournament[0].Name, "Olaf, Son of Oak");
    // Inside a quoted CSV field a quote is written twice, so the file holds Hank ""The Hammer""
    // Holm and the loaded name has single quotes.
    EXPECT_EQ(c.dataGame.Tournament[1].Name, "Hank \"The Hammer\" Holm");
    EXPECT_EQ(c.dataGame.Tournament[1].BodysCap, 3);
    EXPECT_EQ(c.dataGame.DataKegTosing[1].LevelBodyEnemy, 2);
    EXPECT_EQ(c.dataGame.LevelKeyTossing[2].WeightDumbbell, 30);
    EXPECT_FLOAT_EQ(c.baseStat.basePrice, 100);
    EXPECT_EQ(c.baseStat.idTrouser, 1);
    ASSERT_EQ(c.dataCostume.listTrouser.size(), 2u);
    EXPECT_EQ(c.dataCostume.listTrouser[1].id, "trouser_kilt");
    EXPECT_EQ(c.dataCostume.listTrouser[1].name, "Highland kilt");
}

TEST(ContentLoaderTest, ReadsFilesSavedBySpreadsheets) {
    // CRLF line ends, a byte order mark and a trailing blank line.
    ContentCopy copy;
    for (const char* file :
         {"upgrade.csv", "tournament.csv", "keg_tossing.csv", "keg_weights.csv"}) {
        const fs::path path = copy.dir() / "balance" / file;
        // `crlf` starts with the three bytes of the UTF-8 byte order mark. If the loader kept
        // them, they would become part of the first header name and the header check would fail.
        std::string text = ReadText(path), crlf = "\xEF\xBB\xBF";
        // Both branches build a std::string because the conditional operator needs one common
        // type.
        for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        WriteText(path, crlf + "\r\n");
    }
    const ContentLoadResult loaded = LoadContent(copy.dir());
    ASSERT_THAT(loaded.faults, IsEmpty());
    EXPECT_EQ(loaded.content.dataGame.Tournament[1].Name, "Hank \"The Hammer\" Holm");
    // Trouser is the last column of the row, so this is the field where a carriage return left
    // over from the line end would do harm.
    EXPECT_EQ(loaded.content.dataGame.Tournament[1].Trouser, 0);
    // Still four rows: the blank line at the end must not count as a record.
    EXPECT_EQ(loaded.content.dataGame.Upgrade.size(), 4u);
}

TEST(ContentLoaderTest, ReportsEachBrokenCellWithFileLineAndColumn) {
    const std::string row2 = "2,0.1,100,2,1,5 kg,1,1,0.5,1.1,11,6,";
    // Used for numeric limits as well: an Income of 1e308 fits a double, but times a Multiply of
    // 10 it exceeds the largest double, about 1.8e308, and becomes infinite.
    const std::string row1 = "1,0,100,1,1,5 kg,1,1,0.5,1,10,3,";
    // The complete second opponent row as it stands in the file, with nine fields. When its quote
    // is left open, the name swallows the rest, so six plain fields plus the name give the
    // expected count of 7.
    const std::string hank = "2,2,3,3,3,0,\"Hank \"\"The Hammer\"\" Holm\",1,0";
    const std::vector<BrokenCase> cases = {
        // Cell types.
        {"integer column",
         {{"upgrade.csv", row2, "2,0.1,100,2,1.5,5 kg,1,1,0.5,1.1,11,6,"}},
         {"balance/upgrade.csv:3: Weight: must be an integer, found \"1.5\""}},
        {"float column holding text",
         {{"upgrade.csv", "3,0.2,110,4", "3,0.2,big,4"}},
         {"balance/upgrade.csv:4: Muscle: must be a finite single-precision number, found "
          "\"big\""}},
        {"float column beyond single precision",
         {{"upgrade.csv", "2,0.1,100", "2,1e39,100"}},
         {"balance/upgrade.csv:3: Star: must be a finite single-precision number, found "
          "\"1e39\""}},
        {"double column not finite",
         {{"upgrade.csv", row1, "1,0,100,inf,1,5 kg,1,1,0.5,1,10,3,"}},
         {"balance/upgrade.csv:2: Income: must be a finite number, found \"inf\""}},
        // Upgrade invariants.
        {"Weight 0 at a reachable level",
         {{"upgrade.csv", row2, "2,0.1,100,2,0,5 kg,1,1,0.5,1.1,11,6,"}},
         {"balance/upgrade.csv:3: Weight: must be at least 1, found 0"}},
        {"Weight 0 past the largest cap is never read",
         {{"upgrade.csv", "4,0.3,110,8,2", "4,0.3,110,8,0"}},
         {}},
        {"Weight past the dumbbell models at a reachable level",
         {{"upgrade.csv", row2, "2,0.1,100,2,11,5 kg,1,1,0.5,1.1,11,6,"}},
         {"balance/upgrade.csv:3: Weight: must be at most 10, the number of dumbbell models, "
          "found 11"}},
        {"Weight past the dumbbell models beyond the largest cap is never read",
         {{"upgrade.csv", "4,0.3,110,8,2", "4,0.3,110,8,11"}},
         {}},
        {"Weight at the integer limits",
         {{"upgrade.csv", row1, "1,0,100,1,-2147483648,5 kg,1,1,0.5,1,10,3,"},
          {"upgrade.csv", row2, "2,0.1,100,2,2147483647,5 kg,1,1,0.5,1.1,11,6,"}},
         {"balance/upgrade.csv:2: Weight: must be at least 1, found -2147483648",
          "balance/upgrade.csv:3: Weight: must be at most 10, the number of dumbbell models, "
          "found 2147483647"}},
        {"the largest finite price is a price",
         {{"upgrade.csv", "1.3,13,36,17,18,16,17,18,16", "1.3,13,36,17,1.7e308,16,17,18,16"}},
         {}},
        {"negative price, even past the largest cap",
         {{"upgrade.csv", "1.3,13,36,17,18,16,17,18,16", "1.3,13,36,17,18,16,17,-18,16"}},
         {"balance/upgrade.csv:5: PriceSpeedLeg: must not be negative, found -18"}},
        {"no maximum stamina",
         {{"upgrade.csv", row1, "1,0,100,1,1,5 kg,1,1,0.5,1,0,3,"}},
         {"balance/upgrade.csv:2: Stamina: must be above 0, found 0"}},
        {"income rate overflow",
         {{"upgrade.csv", row1, "1,0,100,1e308,1,5 kg,10,1,0.5,1,10,3,"}},
         {"balance/upgrade.csv:2: Income: the income rate Income x Multiply is not finite"}},
        {"dumbbell reward overflow",
         {{"base_stat.json", "\"basePrice\": 100", "\"basePrice\": 1e31"},
          {"upgrade.csv", "3,0.2,110,4,2,", "3,0.2,110,4,10,"}},
         {"balance/upgrade.csv:4: Weight: the dumbbell reward of Weight 10 is not finite in "
          "single precision"}},
        {"milestone rewards overflow from a huge basePrice",
         {{"base_stat.json", "\"basePrice\": 100", "\"basePrice\": 1e38"}},
         {"balance/upgrade.csv:2: Weight: the dumbbell reward of Weight 1 is not finite in "
          "single precision",
          "balance/upgrade.csv:3: Muscle: the Arm muscle-up reward at part level 1 is not finite "
          "in single precision",
          "balance/upgrade.csv:4: Weight: the dumbbell reward of Weight 2 is not finite in "
          "single precision"}},
        // Headers and rows.
        {"misspelt header",
         {{"upgrade.csv", "Level,Star,Muscle,", "Level,Star,Musle,"}},
         {"balance/upgrade.csv:1: Muscle: column 3 of the header is \"Musle\""}},
        {"header without a column",
         {{"keg_weights.csv", "StartWeight,IdModelDumbbell,", "StartWeight,"}},
         {"balance/keg_weights.csv:1: header: expected 3 columns "
          "StartWeight,IdModelDumbbell,WeightDumbbell, found 2"}},
        {"row with an extra field",
         {{"keg_weights.csv", "1,0,25", "1,0,25,7"}},
         {"balance/keg_weights.csv:3: row: expected 3 fields, found 4"}},
        {"quote never closed",
         {{"tournament.csv", hank, "2,2,3,3,3,0,\"Hank,1,0"}},
         {"balance/tournament.csv:3: row: quoted field is never closed",
          "balance/tournament.csv:3: row: expected 9 fields, found 7"}},
        {"text after a closing quote",
         {{"tournament.csv", "Oak\",0,1", "Oak\"x,0,1"}},
         {"balance/tournament.csv:2: row: unexpected text after a closing quote"}},
        {"missing file",
         {{"keg_weights.csv", "", ""}},
         {"balance/keg_weights.csv:1: file: cannot be read"}},
        // Tournament invariants.
        {"no tournament rows",
         {{"tournament.csv", "1,1,2,2,2,0,\"Olaf, Son of Oak\",0,1\n" + hank + "\n", ""}},
         {"balance/tournament.csv:1: Tournament: the table has no rows"}},
        {"cap below 1",
         {{"tournament.csv", "1,1,2,2,2,0", "1,1,0,2,2,0"}},
         {"balance/tournament.csv:2: ArmsCap: must be at least 1, found 0"}},
        {"cap falling along the ladder",
         {{"tournament.csv", "2,2,3,3,3,0", "2,2,3,1,3,0"}},
         {"balance/tournament.csv:3: LegsCap: must not fall below the previous row's 2, found 1"}},
        {"caps at the smallest integer",
         {{"tournament.csv", "1,1,2,2,2,0", "1,1,-2147483648,-2147483648,-2147483648,0"},
          {"tournament.csv", "2,2,3,3,3,0", "2,2,-2147483648,-2147483648,-2147483648,0"}},
         {"balance/tournament.csv:2: ArmsCap: must be at least 1, found -2147483648",
          "balance/tournament.csv:2: LegsCap: must be at least 1, found -2147483648",
          "balance/tournament.csv:2: BodysCap: must be at least 1, found -2147483648",
          "balance/tournament.csv:3: ArmsCap: must be at least 1, found -2147483648",
          "balance/tournament.csv:3: LegsCap: must be at least 1, found -2147483648",
          "balance/tournament.csv:3: BodysCap: must be at least 1, found -2147483648"}},
        {"cap at the largest integer",
         {{"tournament.csv", "2,2,3,3,3,0", "2,2,3,3,2147483647,0"}},
         {"balance/tournament.csv:3: BodysCap: cap 2147483647 needs upgrade rows for levels 0 "
          "to 2147483646, upgrade.csv has 4"}},
        {"EnemyID at the smallest integer",
         {{"tournament.csv", "2,2,3,3,3,0", "2,-2147483648,3,3,3,0"}},
         {"balance/tournament.csv:3: EnemyID: -2147483648 has no row in keg_tossing.csv"}},
        {"cap beyond the upgrade table",
         {{"tournament.csv", "2,2,3,3,3,0", "2,2,3,3,9,0"}},
         {"balance/tournament.csv:3: BodysCap: cap 9 needs upgrade rows for levels 0 to 8, "
          "upgrade.csv has 4"}},
        {"opponent without a keg tossing row",
         {{"tournament.csv", "2,2,3,3,3,0", "2,9,3,3,3,0"}},
         {"balance/tournament.csv:3: EnemyID: 9 has no row in keg_tossing.csv"}},
        {"match reward overflow",
         {{"tournament.csv", "2,2,3,3,3,0", "2,120,3,3,3,0"},
          {"keg_tossing.csv", "2,1,2,1,1600,160", "120,1,2,1,1600,160"}},
         {"balance/tournament.csv:3: EnemyID: the match reward of EnemyID 120 is not finite in "
          "single precision"}},
        {"opponent hair outside the catalogue",
         {{"tournament.csv", "Oak\",0,1", "Oak\",7,1"}},
         {"balance/tournament.csv:2: Hair: 7 is not an index of listHair (2 entries)"}},
        {"negative trousers index",
         {{"tournament.csv", "Holm\",1,0", "Holm\",1,-1"}},
         {"balance/tournament.csv:3: Trouser: -1 is not an index of listTrouser (2 entries)"}},
        // Keg tables.
        {"start weight without a keg weight row",
         {{"keg_tossing.csv", "1,0,1,0,800,80", "1,42,1,0,800,80"}},
         {"balance/keg_tossing.csv:2: StartWeight: 42 has no row in keg_weights.csv"}},
        {"EnemyID used twice",
         {{"keg_tossing.csv", "2,1,2,1,1600,160", "1,1,2,1,1600,160"}},
         {"balance/tournament.csv:3: EnemyID: 2 has no row in keg_tossing.csv",
          "balance/keg_tossing.csv:3: EnemyID: 1 is already the key of line 2, so this row is "
          "never used"}},
        {"StartWeight used twice",
         {{"keg_weights.csv", "2,1,30", "1,1,30"}},
         {"balance/keg_weights.csv:4: StartWeight: 1 is already the key of line 3, so this row "
          "is never used"}},
        {"negative keg model",
         {{"keg_weights.csv", "2,1,30", "2,-1,30"}},
         {"balance/keg_weights.csv:4: IdModelDumbbell: must not be negative, found -1"}},
        // base_stat.json.
        {"basePrice as text",
         {{"base_stat.json", "\"basePrice\": 100", "\"basePrice\": \"abc\""}},
         {"balance/base_stat.json:3: baseStat.basePrice: must be a finite single-precision "
          "number, found \"abc\""}},
        {"basePrice beyond single precision",
         {{"base_stat.json", "\"basePrice\": 100", "\"basePrice\": 1e39"}},
         {"balance/base_stat.json:3: baseStat.basePrice: must be a finite single-precision "
          "number, found 1e+39"}},
        {"negative basePrice",
         {{"base_stat.json", "\"basePrice\": 100", "\"basePrice\": -5"}},
         {"balance/base_stat.json:3: baseStat.basePrice: must not be negative, found -5"}},
        {"player hair outside the catalogue",
         {{"base_stat.json", "\"idHair\": 0", "\"idHair\": 5"}},
         {"balance/base_stat.json:8: baseStat.idHair: 5 is not an index of listHair (2 entries)"}},
        {"fractional costume index",
         {{"base_stat.json", "\"idTrouser\": 1", "\"idTrouser\": 1.5"}},
         {"balance/base_stat.json:9: baseStat.idTrouser: must be an integer, found 1.5"}},
        {"missing field",
         {{"base_stat.json", "\"baseSpeed\": 1,\n", ""}},
         {"balance/base_stat.json:2: baseStat.baseSpeed: missing"}},
        {"costume without an id",
         {{"base_stat.json", "\"id\": \"hair_mohawk\"", "\"id\": \"\""}},
         {"balance/base_stat.json:14: dataCostume.listHair[1].id: must be a non-empty text"}},
        // All faults, not only the first, in file order.
        {"two broken cells in two files",
         {{"keg_weights.csv", "2,1,30", "2,-1,30"},
          {"upgrade.csv", row2, "2,0.1,100,2,0,5 kg,1,1,0.5,1.1,11,6,"}},
         {"balance/upgrade.csv:3: Weight: must be at least 1, found 0",
          "balance/keg_weights.csv:4: IdModelDumbbell: must not be negative, found -1"}},
    };

    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one case's damage out of the next; the folder is
        // removed at the end of the iteration.
        ContentCopy copy;
        for (const Edit& edit : c.edits) {
            if (edit.from.empty())
                copy.Remove(edit.file);
            else
                copy.Edit(edit.file, edit.from, edit.to);
        }
        const ContentLoadResult loaded = LoadContent(copy.dir());
        // Matches count, text and order, so an extra follow-on fault fails the case just as a
        // missing one does. Rewording a loader message means updating the table above.
        EXPECT_THAT(loaded.faults, ElementsAreArray(c.faults));
        // Ties ok() to the fault list: true exactly when the case expects no faults.
        EXPECT_EQ(loaded.ok(), c.faults.empty());
    }
}

TEST(ContentLoaderTest, JsonSyntaxErrorNamesItsLine) {
    ContentCopy copy;
    copy.Edit("base_stat.json", "\"idHair\": 0,", "\"idHair\": 0,,");
    const ContentLoadResult loaded = LoadContent(copy.dir());
    // A syntax error must be the only fault; the fields that could not be read are not reported as
    // missing on top of it.
    ASSERT_EQ(loaded.faults.size(), 1u);
    // Only the position and the json prefix are fixed, so the wording of the parser's message may
    // change.
    EXPECT_THAT(loaded.faults[0], ::testing::StartsWith("balance/base_stat.json:8: json: "));
}

TEST(ContentLoaderTest, EmptyFolderReportsEveryFile) {
    // The folder is never created here; the test relies on it not existing.
    const fs::path empty = fs::temp_directory_path() / "idletrainer-no-content";
    EXPECT_THAT(LoadContent(empty).faults,
                ElementsAre("balance/upgrade.csv:1: file: cannot be read",
                            "balance/tournament.csv:1: file: cannot be read",
                            "balance/keg_tossing.csv:1: file: cannot be read",
                            "balance/keg_weights.csv:1: file: cannot be read",
                            "balance/base_stat.json:1: file: cannot be read"));
}

TEST(CsvReaderTest, QuotedFieldsAndLineNumbers) {
    const CsvDocument doc = ReadCsv(
        "a,b\r\n"
        "\"x, y\",\"say \"\"hi\"\"\"\r\n"
        "\n"
        "\"two\nlines\",z\n"
        "last,");
    ASSERT_THAT(doc.faults, IsEmpty());
    // The header counts as records[0], so data starts at index 1, and the blank line adds nothing.
    ASSERT_EQ(doc.records.size(), 4u);
    EXPECT_THAT(doc.records[1].fields, ElementsAre("x, y", "say \"hi\""));
    EXPECT_EQ(doc.records[1].line, 2);
    EXPECT_THAT(doc.records[2].fields, ElementsAre("two\nlines", "z"));
    EXPECT_EQ(doc.records[2].line, 4);
    // The text ends right after a comma with no line end: the record is still delivered, and the
    // comma yields a second, empty field.
    EXPECT_THAT(doc.records[3].fields, ElementsAre("last", ""));
    EXPECT_EQ(doc.records[3].line, 6);
}

// ---------------------------------------------------------------------------
// The shipped balance

class ShippedContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once before the first test of the suite, so the shipped files are parsed a single
        // time. The tests share the result and must not modify it.
        loaded_ = new ContentLoadResult(LoadContent(GameFolders::ShippedContentDir()));
    }
    static void TearDownTestSuite() {
        delete loaded_;
        // Cleared so that a repeated run of the suite starts from null rather than from a dangling
        // pointer.
        loaded_ = nullptr;
    }
    // The reference points into the shared result and is valid only until TearDownTestSuite.
    const GameContent& content() const { return loaded_->content; }
    const DataGame& game() const { return loaded_->content.dataGame; }

    static ContentLoadResult* loaded_;
};
ContentLoadResult* ShippedContentTest::loaded_ = nullptr;

TEST_F(ShippedContentTest, LoadsWithoutFaults) {
    // The other shipped tests do not repeat this check, so when several fail together, look at the
    // faults listed here first.
    EXPECT_THAT(loaded_->faults, IsEmpty());
}

TEST_F(ShippedContentTest, LadderHasEightRankBlocksOfNamedOpponents) {
    const auto& ladder = game().Tournament;
    ASSERT_GE(ladder.size(), 40u);
    // Opponents come in blocks of five, so 40 rows are eight blocks. A longer ladder passes as
    // long as the last block is full.
    EXPECT_EQ(ladder.size() % 5, 0u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        EXPECT_FALSE(ladder[i].Name.empty()) << "row " << i;
        names.insert(ladder[i].Name);
        // The first row has no predecessor to compare with.
        if (i == 0) continue;
        // Each step raises every cap, so every step asks for more training.
        EXPECT_GT(ladder[i].ArmsCap, ladder[i - 1].ArmsCap) << "row " << i;
        EXPECT_GT(ladder[i].LegsCap, ladder[i - 1].LegsCap) << "row " << i;
        EXPECT_GT(ladder[i].BodysCap, ladder[i - 1].BodysCap) << "row " << i;
    }
    // The set drops duplicates, so it is smaller than the ladder as soon as one name appears
    // twice.
    EXPECT_EQ(names.size(), ladder.size()) << "opponent names repeat";
}

TEST_F(ShippedContentTest, OpponentsGrowStrongerAndEveryMatchKegIsDressed) {
    // Starting at -1 lets a first opponent with strength 0 or skill 0 pass.
    int lastStrength = -1;
    int lastSkill = -1;
    for (const DataTournament& step : game().Tournament) {
        const DataKegTosing* enemy = game().FindKegTosing(step.EnemyID);
        // Fatal because the pointer is dereferenced just below.
        ASSERT_NE(enemy, nullptr);
        // Equal strength is allowed for neighbours; only a drop fails.
        EXPECT_GE(enemy->LevelBodyEnemy, lastStrength) << step.Name;
        lastStrength = enemy->LevelBodyEnemy;
        // Skill profiles may dip after a block's champion but rise per block.
        if ((step.Level - 1) % 5 == 0) {
            EXPECT_GE(enemy->EnemySkill, lastSkill) << step.Name;
            lastSkill = enemy->EnemySkill;
        }
        // The keg weight rises by one per drawn exchange, and no side can
        // throw more than two levels above its base: every weight until then
        // needs a row, or the kegs would keep a stale label and model.
        const int playerBase = (step.ArmsCap - 1) * 3 / 6;
        // The stronger side decides: a player base of 3 against an opponent of 5 gives 7, so every
        // weight from StartWeight to 7 must be found.
        const int top = std::max(playerBase, enemy->LevelBodyEnemy) + 2;
        for (int w = enemy->StartWeight; w <= top; ++w)
            EXPECT_NE(game().FindWeightLevel(w), nullptr) << step.Name << " weight " << w;
    }
}

TEST_F(ShippedContentTest, PricesRiseGeometricallyAndIncomeFasterThanLinearly) {
    const auto& up = game().Upgrade;
    // A cap of n needs rows 0 to n - 1. The last opponent has the largest ArmsCap because the
    // ladder test requires caps to rise.
    ASSERT_GE(up.size(), static_cast<std::size_t>(game().Tournament.back().ArmsCap));
    for (std::size_t l = 1; l < up.size(); ++l) {
        // Pointers to members let one loop body check three price columns; the list compiles only
        // while those fields have the same type.
        for (auto price : {&DataUpgrade::PriceWeightArm, &DataUpgrade::PriceSpeedLeg,
                           &DataUpgrade::PriceStaminaBody}) {
            const double ratio = up[l].*price / up[l - 1].*price;
            // Each price must be more than 10 and less than 30 percent above the one before: after
            // 100, anything strictly between 110 and 130 passes.
            EXPECT_GT(ratio, 1.1) << "level " << l;
            EXPECT_LT(ratio, 1.3) << "level " << l;
        }
        // Income times Multiply is what one body part at this level adds to the income rate.
        const double share = up[l].Income * up[l].Multiply;
        const double before = up[l - 1].Income * up[l - 1].Multiply;
        EXPECT_GT(share, before * 1.05) << "level " << l;
        // Comparing two increments takes three rows, so the check starts at level 2.
        if (l >= 2) {
            const double beforeThat = up[l - 2].Income * up[l - 2].Multiply;
            // The gain itself must grow. Shares of 1, 2, 3.5 pass with gains of 1 and 1.5, while
            // 1, 2, 3 fail because both gains are 1.
            EXPECT_GT(share - before, before - beforeThat) << "level " << l;
        }
        EXPECT_GE(up[l].Speed, up[l - 1].Speed);
        EXPECT_GE(up[l].Stamina, up[l - 1].Stamina);
        EXPECT_GE(up[l].StaminaRegen, up[l - 1].StaminaRegen);
    }
}

TEST_F(ShippedContentTest, MuscleAndDumbbellMilestonesComeEveryFewLevels) {
    const auto& up = game().Upgrade;
    EXPECT_FLOAT_EQ(up[0].Muscle, 100);  // training starts from the neutral shape
    EXPECT_EQ(up[0].Weight, 1);
    // Level 0 counts as the first milestone, so the first gap is measured from there.
    std::size_t lastMuscle = 0, lastWeight = 0;
    std::set<int> weights{up[0].Weight};
    for (std::size_t l = 1; l < up.size(); ++l) {
        EXPECT_GE(up[l].Muscle, up[l - 1].Muscle) << "level " << l;
        EXPECT_LE(up[l].Muscle, 200) << "level " << l;  // the fully strong shape
        EXPECT_GE(up[l].Weight, up[l - 1].Weight) << "level " << l;
        if (up[l].Muscle != up[l - 1].Muscle) {
            // The gap is checked when a change occurs, so the stretch after the last change is not
            // limited. Muscle can therefore stay level once it has reached its maximum.
            EXPECT_LE(l - lastMuscle, 6u) << "level " << l;
            lastMuscle = l;
        }
        if (up[l].Weight != up[l - 1].Weight) {
            // A new dumbbell may come no sooner than 5 and no later than 20 levels after the last
            // one.
            EXPECT_GE(l - lastWeight, 5u) << "level " << l;
            EXPECT_LE(l - lastWeight, 20u) << "level " << l;
            EXPECT_NE(up[l].WeightShow, up[l - 1].WeightShow) << "level " << l;
            lastWeight = l;
        } else {
            // Together with the branch above, the label changes exactly when the weight does, so a
            // player never sees a new label for the same dumbbell.
            EXPECT_EQ(up[l].WeightShow, up[l - 1].WeightShow) << "level " << l;
        }
        weights.insert(up[l].Weight);
    }
    // Weight is 1, 2, ... without gaps: each is a dumbbell model.
    EXPECT_EQ(*weights.rbegin(), static_cast<int>(weights.size()));
    // Ten is also the limit in the loader's fault for Weight, the number of dumbbell models.
    EXPECT_LE(weights.size(), 10u);
}

TEST_F(ShippedContentTest, CostumeIdsAreUnique) {
    for (const auto* list : {&content().dataCostume.listHair, &content().dataCostume.listTrouser}) {
        // A new set for each list: ids must be unique within hair or within trousers, but the two
        // lists may share one.
        std::set<std::string> ids;
        for (const ItemCostume& item : *list) ids.insert(item.id);
        EXPECT_EQ(ids.size(), list->size());
    }
}

TEST_F(ShippedContentTest, IncomeRateSumsThePartRows) {
    const auto& up = game().Upgrade;
    // All part levels 0: three times the first row's share.
    EXPECT_DOUBLE_EQ(game().IncomeRate(0, 0, 0), 3 * up[0].Income * up[0].Multiply);
    // Stat levels (2, 2, 1) make part level 1: its rows are the part's
    // income row, while the stamina columns come from stat level 2.
    const int partLevel = (2 + 2 + 1) / 3;
    // Three different levels show that each argument picks its own row and that the shares are
    // added, not averaged.
    EXPECT_DOUBLE_EQ(game().IncomeRate(partLevel, 0, 7), up[1].Income * up[1].Multiply +
                                                             up[0].Income * up[0].Multiply +
                                                             up[7].Income * up[7].Multiply);
    // Keeps the example meaningful: if rows 1 and 2 had equal stamina, reading the wrong one of
    // them would make no difference.
    EXPECT_NE(up[1].Stamina, up[2].Stamina);
}

TEST_F(ShippedContentTest, TournamentRowPastTheEndIsTheChampion) {
    const auto& ladder = game().Tournament;
    const int last = static_cast<int>(ladder.size()) - 1;
    // Comparing addresses proves that the call returns the table's own row and not a copy.
    EXPECT_EQ(&game().TournamentRow(0), &ladder[0]);
    EXPECT_EQ(&game().TournamentRow(last), &ladder.back());
    // Indexes are clamped at both ends: one past the last row gives the last row, and -1 gives the
    // first.
    EXPECT_EQ(&game().TournamentRow(last + 1), &ladder.back());
    EXPECT_EQ(&game().TournamentRow(1000000), &ladder.back());
    EXPECT_EQ(&game().TournamentRow(-1), &ladder[0]);
    // Lookups by key are not clamped: an unknown key gives null, so callers must check before
    // using the result.
    EXPECT_EQ(game().FindKegTosing(-5), nullptr);
    EXPECT_EQ(game().FindWeightLevel(100000), nullptr);
}

TEST(DataGameTest, EmptyLadderGivesABlankRow) {
    const DataGame empty;
    // With no rows there is nothing to clamp to, yet the call must still return a usable row,
    // recognisable by a cap of 0, which the loader rejects in real content.
    EXPECT_EQ(empty.TournamentRow(3).ArmsCap, 0);
}

}  // namespace
