// What the record file reader makes of hostile input: every error is one
// printable line naming the file (and the field, where there is one), and
// nothing of the file is lost or read past unseen.
#include "lxRecordFile.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// One bad file and the exact error it must give. `what` is shown with a failure, to tell the cases
// of one test apart.
struct ErrorCase {
    const char* what;
    std::string file;
    std::string error;  // after "<path>: "
};

// Gives each test a folder named after it and one record file path in it. A case overwrites the
// file of the case before, so the cases of a test run in order on the same path.
class lxRecordFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test run may choose the folder through this variable; without it the system's
        // temporary folder serves.
        const char* base = std::getenv("KRDBM_TEST_TMPDIR");
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(base ? base : fs::temp_directory_path().string()) / "lxRecordFileReader" / info->name();
        // Clears what an earlier, interrupted run left. A leftover FIFO or device node would make
        // mkfifo() or mknod() fail, as the name would already exist.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = (m_dir / "records.json").generic_string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Loads `path`, which must fail without leaving anything behind; returns
    // the error text.
    static std::string loadError(const std::string& path)
    {
        // Taken before the load, so that an object built for the half-read file and not released
        // shows up as a difference afterwards.
        const int before = zuTesting::getLiveMemBaseObjects();
        // Large enough for the longest message here together with the path. The callers compare
        // the whole text, so one cut to the buffer would fail.
        char error[1024];
        lxRecordFile* file = lxRecordFile::load(path.c_str(), error, sizeof error);
        EXPECT_EQ(nullptr, file);
        // Should the load wrongly succeed, the file is released so that the count below does not
        // report a second, misleading error.
        if (file)
            file->unref();
        EXPECT_EQ(before, zuTesting::getLiveMemBaseObjects());
        return error;
    }

    // Compares the complete text, path included, so a message with anything added at either end
    // fails too.
    void expectErrors(const std::vector<ErrorCase>& cases) const
    {
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(c.what);
            // The stream is a temporary: it is closed at the end of this statement, so the text is
            // on disk before the loader opens the file. Binary mode keeps NUL bytes and line ends
            // as given, on which sizes and columns depend.
            std::ofstream(m_path, std::ios::binary) << c.file;
            EXPECT_EQ(m_path + ": " + c.error, loadError(m_path));
        }
    }

    fs::path m_dir;
    std::string m_path;
};

// One dataset's record with `fields` in front of the required ones.
std::string dataset(const std::string& fields, const std::string& pattern = "p")
{
    // `fields` must end in a comma, since "rootPath" follows it directly. Both arguments go in
    // unescaped, so a JSON escape or a raw byte in them reaches the parser as written.
    return "{" + fields + R"("rootPath": "", "pattern": ")" + pattern +
           R"(", "levels": {"count": 1, "columns": 1, "rows": 1}, "coverage": {"origin": [0, 0], "extent": [1, 1]}})";
}

// `datasets` is the inside of the array; a caller with several joins them with commas itself.
std::string records(const std::string& datasets)
{
    return R"({"database": "db", "datasets": [)" + datasets + "]}";
}

TEST_F(lxRecordFileReaderTest, ControlCharactersFromTheFileAreEscapedInTheError)
{
    expectErrors({
        // Found by fuzz_records: a JSON key "\nname" gave a two-line error.
        {"key with a newline",
         "{\"database\": \"db\", \"datasets\": [{\"\\name\": \"a\", \"rootPath\": \"\", \"pattern\": "
         "\"$(LEVEL)\", \"volume\": \"/v\",\n \"levels\": {\"count\": 3, \"columns\": 1, \"rows\":1, "
         "\"namePrefix\": \"L\"},\n \"coverage\": {\"origin\": [5310], \"extent\": [1, 1]}}]}\n",
         "datasets[0].\\u000aame: unknown field"},
        {"top-level key with a tab and DEL", "{\"a\\t\x7f\": 1}", "a\\u0009\\u007f: unknown field"},
        {"repeated name with a carriage return",
         records(dataset(R"("name": "a\r\nb", )") + ", " + dataset(R"("name": "a\r\nb", )")),
         "datasets[1].name: \"a\\u000d\\u000ab\" is already the name of datasets[0]"},
        {"repeated name with an escape sequence and a C1 control",
         records(dataset(R"("name": "\u001b[2J\u009b", )") + ", " + dataset(R"("name": "\u001b[2J\u009b", )")),
         "datasets[1].name: \"\\u001b[2J\\u009b\" is already the name of datasets[0]"},
        // The parser's own message quotes the bytes it read.
        {"bytes that are not UTF-8", records(dataset("\"name\": \"\xff\xfe\", ")),
         "invalid JSON: parse error at line 1, column 43: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte; last read: '\"\\xff'"},
    });
}

TEST_F(lxRecordFileReaderTest, AStringHoldingUPlus0000IsAnErrorNamingItsField)
{
    // Each would have been cut at the U+0000 and loaded as the part before.
    expectErrors({
        {"pattern", records(dataset(R"("name": "a", )", "\\u0000$(LEVEL)")),
         "datasets[0].pattern: must not hold the character U+0000, got \"\\u0000$(LEVEL)\""},
        {"root path", records(R"({"name": "a", "rootPath": "../tiles\u0000/x"})"),
         "datasets[0].rootPath: must not hold the character U+0000, got \"../tiles\\u0000/x\""},
        {"names equal up to the U+0000",
         records(dataset(R"("name": "a\u0000b", )") + ", " + dataset(R"("name": "a\u0000c", )")),
         "datasets[0].name: must not hold the character U+0000, got \"a\\u0000b\""},
        {"database", R"({"database": "\u0000"})", "database: must not hold the character U+0000, got \"\\u0000\""},
        {"search directory", records(dataset(R"("name": "a", "searchDirectories": ["x", "\u0000"], )")),
         "datasets[0].searchDirectories[1]: must not hold the character U+0000, got \"\\u0000\""},
        {"level name",
         records(R"({"name": "a", "rootPath": "", "pattern": "p", "levels": [{"name": "L\u0000", "columns": 1, "rows": 1}]})"),
         "datasets[0].levels[0].name: must not hold the character U+0000, got \"L\\u0000\""},
        {"key", records(dataset(R"("name": "a", "title\u0000x": "t", )")), "datasets[0].title\\u0000x: unknown field"},
    });
}

TEST_F(lxRecordFileReaderTest, TheWholeTextIsParsed)
{
    const std::string good = records(dataset(R"("name": "a", )"));
    // The length is given because a string built from the literal alone would end at its first
    // byte, the NUL. The eight bytes are that NUL and the seven letters of "garbage".
    const std::string nulThenGarbage = good + std::string("\0garbage", 8);
    // The NUL is the 16th byte of the text: 13 up to the space after the colon, then the quote and
    // the d.
    const std::string nulInString = R"({"database": "d)" + std::string("\0", 1) + R"("})";
    // The largest double is about 1.8e308, so 1e999 does not fit. The error gives the column of
    // the number's last character: find() counts from 0 and columns from 1, so the 5 characters
    // end at find() + 5.
    const std::string overflow = R"({"database": "d", "datasets": [{"name": "a", "firstLevel": 1e999}]})";
    // Puts the number on the second line to show that columns start again there. Its 7 characters
    // end 6 past their start, and subtracting the position of the newline gives a column counted
    // from 1.
    const std::string negativeOverflow =
        "{\"database\": \"d\",\n  \"datasets\": [" + dataset("\"name\": \"a\", \"levels\": -12e400, ") + "]}";
    // The 5 levels a record needs are, for example, the file's object, the datasets array, a
    // dataset, its coverage and the origin array.
    expectErrors({
        // Without the NUL the garbage is an error; with it, it was ignored.
        {"NUL byte after the records", nulThenGarbage,
         "invalid JSON: parse error at line 1, column " + std::to_string(good.size() + 1) +
             ": a NUL byte, which JSON text may not hold"},
        {"NUL byte in a string", nulInString,
         "invalid JSON: parse error at line 1, column 16: a NUL byte, which JSON text may not hold"},
        // A number too large for a double is a parse error like the others.
        {"number too large", overflow,
         "invalid JSON: parse error at line 1, column " + std::to_string(overflow.find("1e999") + 5) +
             ": number overflow parsing '1e999'"},
        {"negative number too large on line 2", negativeOverflow,
         "invalid JSON: parse error at line 2, column " +
             std::to_string(negativeOverflow.find("-12e400") + 6 - negativeOverflow.find('\n')) +
             ": number overflow parsing '-12e400'"},
        {"nesting deeper than any record",
         R"({"database": "d", "datasets": [{"name": [[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]}]})",
         "arrays and objects nest more than 16 deep (a record file needs 5)"},
    });
}

TEST_F(lxRecordFileReaderTest, AFileCannotMakeTheLoaderBuildWithoutBound)
{
    // Each dataset has 64 levels, the most one may have. 1024 of them give 65536, exactly the
    // shared limit, so the one at index 1024 goes over with 65600.
    std::string manyLevels;
    for (int i = 0; i < 1025; ++i) {
        manyLevels += (i ? ", " : "") + std::string("{\"name\": \"d") + std::to_string(i) +
                      R"(", "rootPath": "", "pattern": "p", "levels": {"count": 64, "columns": 0, "rows": 0},
                         "coverage": {"origin": [0, 0], "extent": [1, 1]}})";
    }
    // Each dataset's pattern just within its own bound, 17 of them past the
    // bound of all patterns together.
    std::string longPatterns;
    for (int i = 0; i < 17; ++i) {
        // 16 patterns of 4096 characters make 65536, which is still allowed; the 17th makes 69632,
        // so the error names index 16.
        longPatterns += (i ? ", " : "") + std::string("{\"name\": \"d") + std::to_string(i) +
                        R"(", "rootPath": "", "pattern": ")" + std::string(4096, 'p') +
                        R"(", "levels": {"count": 1, "columns": 0, "rows": 0},
                           "coverage": {"origin": [0, 0], "extent": [1, 1]}})";
    }
    // The single-field cases are one over their limit: 4097 characters against 4096, and 65
    // against 64. The files themselves stay far below the size limit, so it is these bounds that
    // refuse them and not the size check.
    expectErrors({
        {"pattern longer than any file name needs",
         records(R"({"name": "a", "rootPath": "", "pattern": ")" + std::string(4097, 'p') +
                 R"(", "levels": {"count": 1, "columns": 1, "rows": 1}})"),
         "datasets[0].pattern: must have at most 4096 characters, got 4097"},
        {"patterns of all datasets together", records(longPatterns),
         "datasets[16].pattern: the patterns up to here have 69632 characters in all; a record file may have at "
         "most 65536"},
        {"name prefix repeated in 64 level names",
         records(R"({"name": "a", "rootPath": "", "pattern": "p", "levels": {"count": 64, "columns": 1, "rows": 0, "namePrefix": ")" +
                 std::string(65, 'x') + "\"}}"),
         "datasets[0].levels.namePrefix: must have at most 64 characters, got 65"},
        {"levels of all datasets together", records(manyLevels),
         "datasets[1024].levels: the datasets up to here have 65600 levels in all; a record file may have at most "
         "65536"},
    });
}

TEST_F(lxRecordFileReaderTest, OnlyARegularFileOfAtMostOneMebibyteIsRead)
{
    // The largest file that loads: a good one padded with white space.
    const std::size_t limit = 1 << 20;
    std::string text = records(dataset(R"("name": "a", )"));
    // White space after the top-level value is valid JSON, so the file can be brought to exactly
    // 1048576 bytes without changing what it holds.
    text.resize(limit, ' ');
    std::ofstream(m_path, std::ios::binary) << text;
    lxRecordFile* file = lxRecordFile::load(m_path.c_str(), nullptr, 0);
    ASSERT_NE(nullptr, file);
    file->unref();

    // One more space is still valid JSON, so only the size can be the reason for the refusal.
    std::ofstream(m_path, std::ios::binary) << text << ' ';
    EXPECT_EQ(m_path + ": is 1048577 bytes long; a record file may have at most 1048576 (1 MiB)", loadError(m_path));

    // The test's own folder serves as the directory to load.
    const std::string folder = m_dir.generic_string();
    EXPECT_EQ(folder + ": is a directory, not a regular file", loadError(folder));
#ifndef _WIN32
    // A device that reads zeros, as /dev/zero does (major 1, minor 5), was
    // read until memory ran out; opening a FIFO without a writer waited for
    // one forever. Only root makes the device.
    const std::string zeros = (m_dir / "zeros.json").generic_string();
    // Making a device node needs privileges, so without root this case is passed over and the test
    // goes on with the FIFO.
    if (::geteuid() == 0) {
        ASSERT_EQ(0, ::mknod(zeros.c_str(), S_IFCHR | 0600, makedev(1, 5)));
        EXPECT_EQ(zeros + ": is a character device, not a regular file", loadError(zeros));
    }
    const std::string fifo = (m_dir / "fifo.json").generic_string();
    // An ordinary user may make a FIFO, so this part runs for everyone. Nobody opens it for
    // writing: a loader that waited on it would hang the test instead of failing it.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    EXPECT_EQ(fifo + ": is a FIFO (named pipe), not a regular file", loadError(fifo));
#endif
}

}  // namespace
