#pragma once

#include <string>
#include <string_view>
#include <vector>

// A comma-separated table as spreadsheets write it: fields may be quoted
// ("Big ""Keg"" Ken", "Smith, John"), quoted fields may hold commas, quotes
// and line breaks, lines may end in CRLF, and a UTF-8 byte order mark at the
// start is skipped. Blank lines are dropped.
struct CsvRecord {
    int line = 0;  // 1-based line of the file on which the record starts
    std::vector<std::string> fields;
};

struct CsvDocument {
    std::vector<CsvRecord> records;
    // Syntax faults (a quote left open, text after a closing quote), each with
    // the 1-based line it was found on. The records read so far are kept.
    struct Fault {
        int line = 0;
        std::string what;
    };
    std::vector<Fault> faults;
};

CsvDocument ReadCsv(std::string_view text);
