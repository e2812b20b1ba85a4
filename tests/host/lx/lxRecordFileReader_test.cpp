// Error texts of the record file reader stay one line whatever the file
// holds. Found by fuzz_records: a JSON key "\nname" gave a two-line error.
#include "lxRecordFile.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ErrorCase {
    const char* what;
    std::string file;
    std::string error;  // after "<path>: "
};

TEST(lxRecordFileReader, ControlCharactersFromTheFileAreEscapedInTheError)
{
    const char* base = std::getenv("KRDBM_TEST_TMPDIR");
    const fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) / "lxRecordFileReader";
    fs::create_directories(dir);
    const std::string path = (dir / "records.json").generic_string();

    const std::string dataset = R"("rootPath": "", "pattern": "p", "levels": {"count": 1, "columns": 1, "rows": 1},
        "coverage": {"origin": [0, 0], "extent": [1, 1]})";
    const std::vector<ErrorCase> cases = {
        // The fuzzer's input.
        {"key with a newline",
         "{\"database\": \"db\", \"datasets\": [{\"\\name\": \"a\", \"rootPath\": \"\", \"pattern\": "
         "\"$(LEVEL)\", \"volume\": \"/v\",\n \"levels\": {\"count\": 3, \"columns\": 1, \"rows\":1, "
         "\"namePrefix\": \"L\"},\n \"coverage\": {\"origin\": [5310], \"extent\": [1, 1]}}]}\n",
         "datasets[0].\\u000aame: unknown field"},
        {"top-level key with a tab and DEL", "{\"a\\t\x7f\": 1}", "a\\u0009\\u007f: unknown field"},
        {"repeated name with a carriage return",
         R"({"database": "db", "datasets": [{"name": "a\r\nb", )" + dataset + R"(}, {"name": "a\r\nb", )" +
             dataset + "}]}",
         "datasets[1].name: \"a\\u000d\\u000ab\" is already the name of datasets[0]"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary) << c.file;
        const int before = zuTesting::getLiveMemBaseObjects();
        char error[512];
        EXPECT_EQ(nullptr, lxRecordFile::load(path.c_str(), error, sizeof error));
        EXPECT_EQ(before, zuTesting::getLiveMemBaseObjects());
        EXPECT_EQ(path + ": " + c.error, error);
    }
    fs::remove_all(dir);
}

}  // namespace
