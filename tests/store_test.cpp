/*
 * Exercises eng::FileStore against real files in a scratch folder: plain persistence, damaged and
 * unusable files, failed writes, and several processes sharing one file. Most checks follow one
 * path: put bytes or an obstacle at the path, open a store, compare its values, its log lines and
 * the files left beside it, then open a second store to see what reached the disk. The fixture
 * holds the paths and the log sink, so a test clears the captured lines before a phase whose log
 * it counts. The multi-process tests fork children that report through exit statuses and pipes,
 * because their own assertions would not reach the parent.
 */
#include "engine/store.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log.hpp"
#include "support/file_size_limit.hpp"
#include "support/held_lock.hpp"
#include "support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Keeps the platform lines in the order they came, so a test can demand an exact count or complete
// silence. Debug text and missing assets are dropped and never disturb that count.
class CapturingSink : public eng::LogSink {
public:
    void debug(std::string_view) override {}
    void platform(eng::LogPriority priority, std::string_view tag, std::string_view text) override {
        const char* level = priority == eng::LogPriority::Warn ? "W " : "not-W ";
        lines.push_back(level + std::string(tag) + ": " + std::string(text));
    }
    void missingAsset(std::string_view, std::string_view) override {}

    std::vector<std::string> lines;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

// Builds the expected text from the errno value through the standard library, so the tests hold no
// hard-coded wording of system messages.
std::string errnoText(int error) {
    return std::generic_category().message(error);
}

// A file that cannot be opened gives an empty string, not an error. Comparing with non-empty bytes
// therefore also proves that the file is there.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The folder must exist already, and a failed open or write is not
// reported here.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class FileStoreTest : public testing::Test {
protected:
    // The sink goes in last, once the paths are set. TearDown takes it out again while sink_ is
    // still alive, and the declaration order of the two members gives the same guarantee on
    // destruction.
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        dir_ = scratch_.path();
        file_ = dir_ / "progress.store";
        logScope_.emplace(&sink_);
    }
    void TearDown() override { logScope_.reset(); }

    // The suffix is appended to the whole name, giving progress.store.tmp; it does not replace the
    // extension. These helpers must name the same neighbours as the store does, or the checks for
    // absent files would pass for the wrong reason.
    fs::path tmpFile() const { return fs::path(file_.string() + ".tmp"); }
    fs::path aside(const std::string& suffix) const { return fs::path(file_.string() + suffix); }

    testsupport::ScratchDir scratch_{"store_test"};
    fs::path dir_;
    fs::path file_;
    CapturingSink sink_;
    std::optional<eng::ScopedLogSink> logScope_;
};

TEST_F(FileStoreTest, AbsentFileIsAnEmptyStoreWithoutLogOrFile) {
    const eng::FileStore store(file_);
    EXPECT_EQ(store.getInteger("Unlock_2"), 0);
    // A fallback other than zero tells a missing key from one stored as 0.
    EXPECT_EQ(store.getInteger("Unlock_2", -7), -7);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    // An empty folder means that opening alone creates nothing: no store, no lock file and no
    // temporary file.
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(FileStoreTest, ValuesSurviveARestart) {
    // Covers both ends of int32_t, an explicit zero, and keys that a looser text format would
    // mangle: spaces, '=', '#', non-ASCII bytes, a carriage return, a control byte and the empty
    // key.
    const std::vector<std::pair<std::string, int32_t>> entries = {
        {"Unlock_2", 1002},
        {"Unlock_10", 10010},
        {"negative", -5},
        {"lowest", std::numeric_limits<int32_t>::min()},
        {"highest", std::numeric_limits<int32_t>::max()},
        {"zero", 0},
        {"spaces = and # signs", 7},
        {"caf\xc3\xa9\r\x01", 8},
        {"", 9},
    };
    // The folder does not exist yet: the first write makes it.
    const fs::path file = dir_ / "saves" / "deeper" / "progress.store";
    {
        eng::FileStore store(file);
        store.setInteger("Unlock_2", 1);
        for (const auto& [key, value] : entries)
            store.setInteger(key, value);
        // Writes the value the key already has, after the earlier change from 1 to 1002, so both
        // an overwrite and a repeat must leave 1002 on disk.
        store.setInteger("Unlock_2", 1002);
    }
    // A writer killed before its rename leaves a temporary file; it must not be read.
    writeBytes(fs::path(file.string() + ".tmp"), "casebook-store 1\nUnlock_2\t5\n");

    const eng::FileStore reopened(file);
    for (const auto& [key, value] : entries)
        EXPECT_EQ(reopened.getInteger(key), value) << key;
    EXPECT_EQ(reopened.getInteger("Unlock_9"), 0);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    // The leftover temporary file is gone after merely opening the store, with no write needed.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(FileStoreTest, KeysWithSeparatorsAreRefused) {
    eng::FileStore store(file_);
    store.setInteger("Unlock_2", 1002);
    const std::string before = readBytes(file_);
    // Tab and newline are what the format uses to split keys, values and lines. The NUL key needs
    // the explicit length 8 (six letters, NUL, '2'), and its literal is split because "\02" would
    // be read as a single octal escape.
    const std::vector<std::string> keys = {"Unlock\t2", "Unlock\n2",
                                           std::string("Unlock\0"
                                                       "2",
                                                       8)};
    for (const std::string& key : keys) {
        SCOPED_TRACE(testing::PrintToString(key));
        sink_.lines.clear();
        store.setInteger(key, 5);
        // A refused key is not kept in memory either. That differs from a failed save, after which
        // the value can still be read.
        EXPECT_EQ(store.getInteger(key), 0);
        ASSERT_EQ(sink_.lines.size(), 1u);
        EXPECT_TRUE(contains(sink_.lines[0], "W store: ")) << sink_.lines[0];
        EXPECT_EQ(readBytes(file_), before);
    }
    EXPECT_EQ(eng::FileStore(file_).getInteger("Unlock_2"), 1002);
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    // Bad lines and lost keys are counted apart. In NoHeader the only line, Unlock_2 with 1002, is
    // one bad line because it stands where the header belongs, yet its key is still kept.
    size_t badLines;
    // The keys of the file that still count.
    eng::StoreValues kept;
};

class DamagedFileTest : public FileStoreTest, public testing::WithParamInterface<DamagedCase> {};

// Opens the same path three times: on the damaged bytes, on what that first launch left, and after
// one more write. The copy set aside must still hold the damaged bytes at the end.
TEST_P(DamagedFileTest, IsKeptAsideAndItsGoodLinesCount) {
    const DamagedCase& c = GetParam();
    writeBytes(file_, c.bytes);
    const eng::StoreValues probed = {{"Unlock_2", 0}, {"Unlock_3", 0}, {"Unlock_4", 0}};
    // Looks up each probed key first in what the test wrote, then in the case's kept keys, and
    // otherwise expects 0. Keys that were on bad lines are thus checked to be absent, not just
    // ignored.
    auto expectKept = [&](const eng::FileStore& store, const eng::StoreValues& more) {
        for (const auto& [key, fallback] : probed) {
            const auto kept = c.kept.find(key);
            const auto written = more.find(key);
            const int32_t value = written != more.end()  ? written->second
                                  : kept != c.kept.end() ? kept->second
                                                         : fallback;
            EXPECT_EQ(store.getInteger(key), value) << key;
        }
    };
    {
        const eng::FileStore store(file_);
        expectKept(store, {});
        EXPECT_EQ(readBytes(aside(".corrupt")), c.bytes);
        ASSERT_EQ(sink_.lines.size(), 1u);
        const std::string& line = sink_.lines[0];
        EXPECT_TRUE(contains(line, "W store: ")) << line;
        EXPECT_TRUE(contains(line, quoted(file_))) << line;
        EXPECT_TRUE(contains(line, quoted(aside(".corrupt")))) << line;
        // The text stops before any plural ending, so one expectation fits both "1 bad line" and
        // "3 bad lines".
        EXPECT_TRUE(contains(line, "has " + std::to_string(c.badLines) + " bad line")) << line;
        EXPECT_TRUE(contains(line, "kept its " + std::to_string(c.kept.size()) + " good key"))
            << line;
        // Written back at once, when there is anything to write.
        EXPECT_EQ(fs::exists(file_), !c.kept.empty());
    }
    // Launched again with nothing written between: the good keys are there.
    sink_.lines.clear();
    {
        eng::FileStore again(file_);
        expectKept(again, {});
        // Silence shows that the damage was dealt with once: the path now holds either a
        // well-formed file or nothing.
        EXPECT_EQ(sink_.lines, std::vector<std::string>{});
        EXPECT_TRUE(again.setInteger("Unlock_4", 1004));
    }
    // The write wrote the good keys back beside its own.
    const eng::FileStore reopened(file_);
    expectKept(reopened, {{"Unlock_4", 1004}});
    eng::StoreValues onDisk;
    // Parses the file without going through a store, and compares whole maps, so an extra or
    // misspelt key on disk fails as well as a missing one.
    EXPECT_TRUE(eng::parseStoreText(readBytes(file_), onDisk).none());
    eng::StoreValues expected = c.kept;
    expected.insert_or_assign("Unlock_4", 1004);
    EXPECT_EQ(onDisk, expected);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    EXPECT_EQ(readBytes(aside(".corrupt")), c.bytes);
}

// A well-formed start for the damaged cases: the header and one entry. A case appends its bad line
// to this, so Unlock_2 must survive whatever follows.
const std::string kGood = "casebook-store 1\nUnlock_2\t1002\n";
const eng::StoreValues kGoodKept = {{"Unlock_2", 1002}};

// SeveralBadLines has three: "x", the blank line, and a lone tab, whose value is empty; Unlock_3
// between them still counts. CarriageReturns has two, since the '\r' spoils the header and the
// number alike. TruncatedLastLine ends in "10" without a newline, which could be the start of
// 1003, so it must not be taken as 10. The int32 cases are each one step outside the range.
// Strings holding NUL carry explicit lengths, 15 and 12, as a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Contents, DamagedFileTest,
    testing::Values(
        DamagedCase{"Empty", "", 1, {}}, DamagedCase{"NoHeader", "Unlock_2\t1002\n", 1, kGoodKept},
        DamagedCase{"HeaderWithABitFlipped", "casebook-stoRe 1\nUnlock_2\t1002\n", 1, kGoodKept},
        DamagedCase{"OtherVersion", "casebook-store 2\nUnlock_2\t1002\n", 1, kGoodKept},
        DamagedCase{"CarriageReturns", "casebook-store 1\r\nUnlock_2\t1002\r\n", 2, {}},
        DamagedCase{"NoTab", "casebook-store 1\nUnlock_2 1002\n", 1, {}},
        DamagedCase{"OneBadLineAmongGoodOnes",
                    kGood + "Unlock_3\t10p3\nUnlock_4\t1004\n",
                    1,
                    {{"Unlock_2", 1002}, {"Unlock_4", 1004}}},
        DamagedCase{"SeveralBadLines",
                    kGood + "x\n\nUnlock_3\t1003\n\t\n",
                    3,
                    {{"Unlock_2", 1002}, {"Unlock_3", 1003}}},
        DamagedCase{"BlankLine", kGood + "\n", 1, kGoodKept},
        DamagedCase{"EmptyValue", kGood + "Unlock_3\t\n", 1, kGoodKept},
        DamagedCase{"HexValue", kGood + "Unlock_3\t0x3eb\n", 1, kGoodKept},
        DamagedCase{"TrailingSpace", kGood + "Unlock_3\t1003 \n", 1, kGoodKept},
        DamagedCase{"SecondTab", kGood + "Unlock_3\t10\t03\n", 1, kGoodKept},
        DamagedCase{"AboveInt32", kGood + "Unlock_3\t2147483648\n", 1, kGoodKept},
        DamagedCase{"BelowInt32", kGood + "Unlock_3\t-2147483649\n", 1, kGoodKept},
        DamagedCase{
            "DuplicateKeyTheLastCounts", kGood + "Unlock_2\t1003\n", 1, {{"Unlock_2", 1003}}},
        DamagedCase{"TruncatedLastLine", kGood + "Unlock_3\t10", 1, kGoodKept},
        DamagedCase{"NulInKey", kGood + std::string("Unlock\0_3\t1003\n", 15), 1, kGoodKept},
        DamagedCase{"BinaryGarbage",
                    std::string("\x7f"
                                "ELF\x02\x01\0\0\xff\xfe\n\t",
                                12),
                    2,
                    {}}),
    [](const testing::TestParamInfo<DamagedCase>& param) { return param.param.name; });

TEST_F(FileStoreTest, AsideFilesAreNeverOverwritten) {
    writeBytes(aside(".corrupt.2"), "someone else's file");
    const std::vector<std::pair<std::string, std::string>> garbage = {
        {"first garbage\n", ".corrupt"},
        {"second garbage\n", ".corrupt.1"},
        {"third garbage\n", ".corrupt.3"},
    };
    for (const auto& [bytes, suffix] : garbage) {
        writeBytes(file_, bytes);
        sink_.lines.clear();
        const eng::FileStore store(file_);
        ASSERT_EQ(sink_.lines.size(), 1u);
        EXPECT_TRUE(contains(sink_.lines[0], quoted(aside(suffix)))) << sink_.lines[0];
    }
    // Compared only after the last launch, so that a later move overwriting an earlier one would
    // show.
    for (const auto& [bytes, suffix] : garbage)
        EXPECT_EQ(readBytes(aside(suffix)), bytes);
    EXPECT_EQ(readBytes(aside(".corrupt.2")), "someone else's file");
}

TEST_F(FileStoreTest, AThousandAsideFilesStillLeaveAFreeName) {
    // Number 0 is the bare .corrupt, so the loop below takes .corrupt and .corrupt.1 to
    // .corrupt.999, and the first free name is .corrupt.1000.
    auto nth = [&](int n) { return aside(n == 0 ? ".corrupt" : ".corrupt." + std::to_string(n)); };
    for (int n = 0; n < 1000; ++n)
        writeBytes(nth(n), "aside " + std::to_string(n) + "\n");
    writeBytes(file_, "garbage\n");
    {
        eng::FileStore store(file_);
        ASSERT_EQ(sink_.lines.size(), 1u);
        EXPECT_TRUE(contains(sink_.lines[0], quoted(nth(1000)))) << sink_.lines[0];
        EXPECT_TRUE(store.setInteger("Unlock_2", 1002));
    }
    EXPECT_EQ(readBytes(nth(1000)), "garbage\n");
    // ASSERT stops at the first mismatch, so one broken rule does not print a thousand failures.
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ(readBytes(nth(n)), "aside " + std::to_string(n) + "\n") << n;
    EXPECT_EQ(eng::FileStore(file_).getInteger("Unlock_2"), 1002);
}

// A well-formed store text of exactly `size` bytes, Unlock_2 = 1002 among its keys.
std::string storeTextOfSize(size_t size) {
    // The text starts at 31 bytes: 17 for the header line and 14 for the entry. A requested size
    // must be 31 itself or at least 34, because the shortest filler line takes three bytes.
    std::string text = kGood;
    for (int n = 0; text.size() < size; ++n) {
        std::string line = "pad" + std::to_string(n) + "\t0\n";
        const size_t room = size - text.size();
        // The last line fills the rest exactly: room - 3 letters plus tab, '0' and newline. With
        // 20 bytes left, a 7-byte "pad0" line would leave only 13, under the margin of 16, so 17
        // letters and 3 more bytes end the text at the requested size. The margin also keeps room
        // - 3 from wrapping below zero on the next turn.
        if (room < line.size() + 16) line = std::string(room - 3, 'x') + "\t0\n";
        text += line;
    }
    return text;
}

struct UnusableCase {
    const char* name;
    // Puts something other than a usable store file at the path.
    void (*make)(const fs::path& path);
    // A fragment that the log line must contain, so each kind of file is turned down for its own
    // reason.
    const char* why;
};

// Reading through this link would never reach an end, so a store that read before checking the
// type or size would not return.
void linkToDevZero(const fs::path& path) {
    fs::create_symlink("/dev/zero", path);
}

// A plain open of a FIFO for reading waits for a writer, and none ever comes here; a store opening
// it that way would hang the test.
void makeFifo(const fs::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << errnoText(errno);
}

void makeSocket(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison is strict so that the zeroed sun_path keeps a terminating NUL after the copy.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.string().size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0) << errnoText(errno);
    // Binding creates the socket's entry in the folder, and the entry stays after the descriptor
    // is closed. Opening such an entry as a file fails, which is the reason this case expects in
    // the log.
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << errnoText(errno);
    ::close(fd);
}

// Well-formed in every respect but its length. It contains Unlock_2 = 1002, so a store that
// answers 0 for that key shows that it took nothing from the file.
void writeOversized(const fs::path& path) {
    writeBytes(path, storeTextOfSize(eng::FileStore::kMaxFileBytes + 1));
}

class UnusableFileTest : public FileStoreTest, public testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableFileTest, IsMovedAsideUnreadAndTheStoreStartsEmpty) {
    GetParam().make(file_);
    // Taken without following links. For the /dev/zero case, the same type under the .corrupt name
    // proves that the link itself was moved, not its target.
    const fs::file_type type = fs::symlink_status(file_).type();
    {
        eng::FileStore store(file_);
        EXPECT_EQ(store.getInteger("Unlock_2"), 0);
        // There are no good keys to write back, so the path stays vacant until the first write.
        EXPECT_EQ(fs::symlink_status(file_).type(), fs::file_type::not_found);
        EXPECT_EQ(fs::symlink_status(aside(".corrupt")).type(), type);
        ASSERT_EQ(sink_.lines.size(), 1u);
        const std::string& line = sink_.lines[0];
        EXPECT_TRUE(contains(line, "W store: ")) << line;
        EXPECT_TRUE(contains(line, quoted(file_) + " is unusable")) << line;
        EXPECT_TRUE(contains(line, GetParam().why)) << line;
        EXPECT_TRUE(contains(line, quoted(aside(".corrupt")))) << line;
        EXPECT_TRUE(store.setInteger("Unlock_3", 1003));
    }
    sink_.lines.clear();
    const eng::FileStore reopened(file_);
    EXPECT_EQ(reopened.getInteger("Unlock_3"), 1003);
    EXPECT_EQ(reopened.getInteger("Unlock_2"), 0);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableFileTest,
    testing::Values(UnusableCase{"LinkToDevZero", linkToDevZero, "a character device"},
                    UnusableCase{"Fifo", makeFifo, "a FIFO"},
                    UnusableCase{"Socket", makeSocket, "cannot open it"},
                    UnusableCase{"OneByteTooLarge", writeOversized, "larger than 1048576 bytes"}),
    [](const testing::TestParamInfo<UnusableCase>& param) { return param.param.name; });

// The other side of the limit from OneByteTooLarge: exactly kMaxFileBytes is still accepted,
// without a log line.
TEST_F(FileStoreTest, AFileAtTheSizeLimitIsRead) {
    writeBytes(file_, storeTextOfSize(eng::FileStore::kMaxFileBytes));
    ASSERT_EQ(fs::file_size(file_), eng::FileStore::kMaxFileBytes);
    const eng::FileStore store(file_);
    EXPECT_EQ(store.getInteger("Unlock_2"), 1002);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
}

TEST_F(FileStoreTest, AFolderAtTheFilesPathIsNeverMoved) {
    fs::create_directory(file_);
    writeBytes(file_ / "inside", "x");
    // The second launch must meet the folder unchanged and complain again, since the first one
    // moved nothing.
    for (int launch = 0; launch < 2; ++launch) {
        sink_.lines.clear();
        eng::FileStore store(file_);
        EXPECT_EQ(store.getInteger("Unlock_2"), 0);
        ASSERT_EQ(sink_.lines.size(), 1u);
        EXPECT_TRUE(contains(sink_.lines[0], quoted(file_) + " is a folder")) << sink_.lines[0];
        for (int write = 0; write < 2; ++write) {
            // The second write repeats a value already in memory and must still fail. Taking it
            // for unchanged would report a save that never happened.
            EXPECT_FALSE(store.setInteger("Unlock_2", 1002));
            EXPECT_EQ(store.getInteger("Unlock_2"), 1002);
        }
        // One line from opening and one from each of the two failed writes, so index 2 is the
        // repeated write.
        ASSERT_EQ(sink_.lines.size(), 3u);
        EXPECT_TRUE(contains(sink_.lines[2], "cannot save \"Unlock_2\"")) << sink_.lines[2];
    }
    EXPECT_EQ(readBytes(file_ / "inside"), "x");
    EXPECT_EQ(std::distance(fs::directory_iterator(file_), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(aside(".corrupt")));
}

TEST_F(FileStoreTest, FailedWriteIsLoggedAndKeepsTheValueInMemory) {
    // A regular file used as the folder: nothing can be created under it, even by root.
    {
        writeBytes(dir_ / "plain", "not a folder");
        const fs::path file = dir_ / "plain" / "progress.store";
        eng::FileStore store(file);
        store.setInteger("Unlock_2", 1002);
        EXPECT_EQ(store.getInteger("Unlock_2"), 1002);
        // The single line comes from the write. Opening a store below a regular file logs nothing,
        // as if the file were merely absent.
        ASSERT_EQ(sink_.lines.size(), 1u);
        const std::string& line = sink_.lines[0];
        EXPECT_TRUE(contains(line, "W store: ")) << line;
        EXPECT_TRUE(contains(line, "\"Unlock_2\"")) << line;
        EXPECT_TRUE(contains(line, quoted(file))) << line;
        EXPECT_TRUE(contains(line, errnoText(ENOTDIR))) << line;
        EXPECT_EQ(readBytes(dir_ / "plain"), "not a folder");
    }
    // The temporary name is taken by a folder: the good file must stay as it was.
    {
        eng::FileStore store(file_);
        store.setInteger("Unlock_2", 1002);
        const std::string before = readBytes(file_);
        fs::create_directory(tmpFile());
        // With something inside, the folder cannot be cleared away by a plain remove, so the
        // temporary name stays blocked.
        writeBytes(tmpFile() / "inside", "x");
        sink_.lines.clear();
        store.setInteger("Unlock_3", 1003);
        EXPECT_EQ(store.getInteger("Unlock_3"), 1003);
        ASSERT_EQ(sink_.lines.size(), 1u);
        const std::string& line = sink_.lines[0];
        EXPECT_TRUE(contains(line, "\"Unlock_3\"")) << line;
        EXPECT_TRUE(contains(line, quoted(file_))) << line;
        EXPECT_TRUE(contains(line, errnoText(EISDIR))) << line;
        EXPECT_EQ(readBytes(file_), before);
        const eng::FileStore reopened(file_);
        EXPECT_EQ(reopened.getInteger("Unlock_2"), 1002);
        // The reopened store knows only what reached the disk, while the first store still answers
        // 1003 from memory.
        EXPECT_EQ(reopened.getInteger("Unlock_3"), 0);
    }
}

enum class Obstacle { FullDisk, LockHeld };

struct ObstacleCase {
    const char* what;
    Obstacle obstacle;
};

class WriteObstacleTest : public FileStoreTest, public testing::WithParamInterface<ObstacleCase> {};

// Each obstacle must cost only the one save: the file and the folder stay as they were, the value
// stays in memory, and the next write carries it to disk.
TEST_P(WriteObstacleTest, FailsTheWriteAndTheNextWriteSavesItsValue) {
    eng::FileStore store(file_);
    store.setInteger("Unlock_2", 1002);
    const std::string before = readBytes(file_);
    std::string reason;
    {
        // Optional, so that only the chosen obstacle is raised, and scoped, so that it is gone
        // before the checks and the second write below.
        std::optional<enginetest::FileSizeLimit> full;
        // Held until the test lets go: a write that waited for it would never return.
        std::optional<enginetest::HeldLock> held;
        if (GetParam().obstacle == Obstacle::FullDisk) {
            // Leaves 4 bytes beyond the present file, while the new entry "Unlock_3\t1003\n" takes
            // 14, so the new text cannot fit.
            full.emplace(before.size() + 4);
            reason = errnoText(EFBIG);
        } else {
            held.emplace(aside(".lock"));
            ASSERT_TRUE(held->held());
            reason = "cannot lock " + quoted(aside(".lock"));
        }
        EXPECT_FALSE(store.setInteger("Unlock_3", 1003));
    }
    EXPECT_EQ(store.getInteger("Unlock_3"), 1003);
    ASSERT_EQ(sink_.lines.size(), 1u);
    const std::string& line = sink_.lines[0];
    EXPECT_TRUE(contains(line, "W store: cannot save \"Unlock_3\"")) << line;
    EXPECT_TRUE(contains(line, reason)) << line;
    EXPECT_EQ(readBytes(file_), before);
    // A failed attempt cleans up after itself, or half a file would be left under the temporary
    // name.
    EXPECT_FALSE(fs::exists(tmpFile()));

    // The obstacle gone, the next write saves everything, the value kept in memory too.
    sink_.lines.clear();
    EXPECT_TRUE(store.setInteger("Unlock_4", 1004));
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    const eng::FileStore reopened(file_);
    EXPECT_EQ(reopened.getInteger("Unlock_2"), 1002);
    EXPECT_EQ(reopened.getInteger("Unlock_3"), 1003);
    EXPECT_EQ(reopened.getInteger("Unlock_4"), 1004);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, WriteObstacleTest,
                         testing::Values(ObstacleCase{"FullDisk", Obstacle::FullDisk},
                                         ObstacleCase{"AnotherProcessHoldsTheLock",
                                                      Obstacle::LockHeld}),
                         [](const testing::TestParamInfo<ObstacleCase>& param) {
                             return std::string(param.param.what);
                         });

TEST_F(FileStoreTest, ReadOnlyFolderFailsTheWriteWithALogLine) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    eng::FileStore store(file_);
    store.setInteger("Unlock_2", 1002);
    const std::string before = readBytes(file_);
    // Without write permission no file can be created in the folder. The mode is put back right
    // after the write, ahead of any ASSERT that could return early and leave a folder that cannot
    // be emptied.
    ASSERT_EQ(::chmod(dir_.c_str(), 0500), 0);
    store.setInteger("Unlock_3", 1003);
    ::chmod(dir_.c_str(), 0700);
    EXPECT_EQ(store.getInteger("Unlock_3"), 1003);
    ASSERT_EQ(sink_.lines.size(), 1u);
    EXPECT_TRUE(contains(sink_.lines[0], errnoText(EACCES))) << sink_.lines[0];
    EXPECT_EQ(readBytes(file_), before);
}

// The kill test's writer sets Unlock_2..Unlock_10 in turn, round after round, each to its round
// number, so every write adds one to the sum of the nine values.
std::string unlockKey(int64_t case_) {
    return "Unlock_" + std::to_string(case_);
}

int32_t valueAfterWrites(int64_t writes, int64_t case_) {
    // The place of a key within a round, 0 for Unlock_2 up to 8 for Unlock_10. After 11 writes,
    // Unlock_2 and Unlock_3 give 10 / 9 + 1 = 2 and 9 / 9 + 1 = 2, while Unlock_4 gives 8 / 9 + 1
    // = 1. The nine values then add up to 2 + 2 + 7 = 11, the number of writes.
    const int64_t slot = case_ - 2;
    return writes > slot ? static_cast<int32_t>((writes - slot - 1) / 9 + 1) : 0;
}

class ExitOnLog : public eng::LogSink {
public:
    void debug(std::string_view) override {}
    // Turns a log line in a child into exit status 3. _exit leaves at once, without running the
    // exit handlers or flushing the buffers that the child inherited from the test process.
    void platform(eng::LogPriority, std::string_view, std::string_view) override { ::_exit(3); }
    void missingAsset(std::string_view, std::string_view) override {}
};

[[noreturn]] void writeUntilKilled(const fs::path& file, int reportFd) {
    ExitOnLog sink;
    const eng::ScopedLogSink scope(&sink);
    eng::FileStore store(file);
    int64_t writes = 0;
    // Resumes where the previous writer was killed: the sum of the stored values is the number of
    // writes made so far, so no separate counter has to survive.
    for (int64_t c = 2; c <= 10; ++c)
        writes += store.getInteger(unlockKey(c));
    for (;; ++writes) {
        // With 10 writes done, the next goes to Unlock_3 (2 + 10 % 9) with value 2 (10 / 9 + 1).
        // The result needs no check here, as a failed save logs and so ends the process.
        store.setInteger(unlockKey(2 + writes % 9), static_cast<int32_t>(writes / 9 + 1));
        // Sent only after the write returned, so the number of reports can lag behind the file but
        // never run ahead of it.
        if (::write(reportFd, "w", 1) != 1) ::_exit(4);
    }
}

// A one-way pipe between two children; the ends a process does not use are closed in it, so a
// wait ends when the other side is gone.
class Pipe {
public:
    Pipe() {
        // Both ends at -1 mark a pipe that could not be made; valid() tests for this, and closing
        // it does nothing.
        if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Pipe() { closeBoth(); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool valid() const { return fds_[0] >= 0; }
    void keepWriting() { closeEnd(0); }
    void keepReading() { closeEnd(1); }
    void closeBoth() {
        closeEnd(0);
        closeEnd(1);
    }
    bool signal() const { return ::write(fds_[1], "x", 1) == 1; }
    // Blocks until a byte arrives. It returns false when every copy of the write end is closed,
    // which is why unused ends must be closed after a fork: a process still holding one would keep
    // its own wait from ending.
    bool wait() const {
        char c = 0;
        return ::read(fds_[0], &c, 1) == 1;
    }

private:
    void closeEnd(int end) {
        if (fds_[end] >= 0) ::close(fds_[end]);
        // Marks the end as closed, so that the destructor after keepWriting or closeBoth does not
        // close a descriptor number that may have been reused.
        fds_[end] = -1;
    }
    int fds_[2];
};

TEST_F(FileStoreTest, ALaunchWhileAnotherProcessHoldsTheLockMovesAndRemovesNothing) {
    const std::string damaged = kGood + "garbage\n";
    writeBytes(file_, damaged);
    // The holder's write in progress, for all the launch can tell.
    writeBytes(tmpFile(), "casebook-store 1\nUnlock_2\t5\n");
    enginetest::HeldLock held(aside(".lock"));
    ASSERT_TRUE(held.held());
    eng::FileStore store(file_);
    // Reading does not depend on the lock: the good line counts at once, and only the changes to
    // the folder are put off.
    EXPECT_EQ(store.getInteger("Unlock_2"), 1002);
    ASSERT_EQ(sink_.lines.size(), 1u);
    EXPECT_TRUE(contains(sink_.lines[0], "has 1 bad line")) << sink_.lines[0];
    EXPECT_TRUE(contains(sink_.lines[0], "cannot lock")) << sink_.lines[0];
    EXPECT_EQ(readBytes(file_), damaged);
    EXPECT_TRUE(fs::exists(tmpFile()));
    EXPECT_FALSE(fs::exists(aside(".corrupt")));

    // The first write with the lock free does what the launch left.
    held.release();
    sink_.lines.clear();
    EXPECT_TRUE(store.setInteger("Unlock_3", 1003));
    ASSERT_EQ(sink_.lines.size(), 1u);
    EXPECT_TRUE(contains(sink_.lines[0], "moved it to " + quoted(aside(".corrupt"))));
    EXPECT_EQ(readBytes(aside(".corrupt")), damaged);
    EXPECT_FALSE(fs::exists(tmpFile()));
    const eng::FileStore reopened(file_);
    EXPECT_EQ(reopened.getInteger("Unlock_2"), 1002);
    EXPECT_EQ(reopened.getInteger("Unlock_3"), 1003);
}

TEST_F(FileStoreTest, NoWriteMakesAFileLargerThanIsRead) {
    // Room for one more line of this length.
    const std::string line = "Unlock_3\t1003\n";
    // The new line is 14 bytes, so the save must end exactly at the limit. One byte more in the
    // starting text would turn this into the refused case.
    writeBytes(file_, storeTextOfSize(eng::FileStore::kMaxFileBytes - line.size()));
    eng::FileStore store(file_);
    EXPECT_TRUE(store.setInteger("Unlock_3", 1003));
    ASSERT_EQ(fs::file_size(file_), eng::FileStore::kMaxFileBytes);
    const std::string full = readBytes(file_);

    EXPECT_FALSE(store.setInteger("Unlock_4", 1004));
    EXPECT_EQ(store.getInteger("Unlock_4"), 1004);
    ASSERT_EQ(sink_.lines.size(), 1u);
    EXPECT_TRUE(contains(sink_.lines[0], "\"Unlock_4\"")) << sink_.lines[0];
    EXPECT_TRUE(contains(sink_.lines[0], "larger than 1048576 bytes")) << sink_.lines[0];
    EXPECT_EQ(readBytes(file_), full);
    // The refused key does not hold back the writes that fit.
    sink_.lines.clear();
    // 1005 has as many digits as 1003, so the file keeps its size and fits, although the refused
    // Unlock_4 is still in memory.
    EXPECT_TRUE(store.setInteger("Unlock_3", 1005));
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});

    const eng::FileStore reopened(file_);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    EXPECT_EQ(reopened.getInteger("Unlock_2"), 1002);
    EXPECT_EQ(reopened.getInteger("Unlock_3"), 1005);
    EXPECT_EQ(reopened.getInteger("Unlock_4"), 0);
    // The stored value is 0, so the fallback of -1 is needed to see that the padding keys survived
    // the rewrites.
    EXPECT_EQ(reopened.getInteger("pad0", -1), 0);
}

// Takes from this process the power to ignore file permissions that root has.
bool dropPermissionOverride() {
    // Version 3 of the capability interface splits the sets into two 32-bit words, hence the array
    // of two below. The 0 stands for the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    // Only this bit of the effective set changes, as the rest was read just before. For a process
    // without the capability it is already clear, and setting the same sets again is allowed.
    data[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    return ::syscall(SYS_capset, &header, data) == 0;
}

// The child cannot open the lock file for writing, yet its first write must fail while the parent
// holds the lock, and its second must succeed after the release.
TEST_F(FileStoreTest, ALockFileThatCannotBeWrittenStillLocks) {
    ASSERT_TRUE(eng::FileStore(file_).setInteger("Unlock_2", 1002));
    const fs::path lockFile = aside(".lock");
    ASSERT_EQ(::chmod(lockFile.c_str(), 0444), 0);
    enginetest::HeldLock held(lockFile);
    ASSERT_TRUE(held.held());
    Pipe toParent, toChild;
    ASSERT_TRUE(toParent.valid() && toChild.valid());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        toParent.keepWriting();
        toChild.keepReading();
        if (!dropPermissionOverride()) ::_exit(10);
        // Confirms the precondition: if the file could be opened for writing after all, the checks
        // that follow would prove nothing about a read-only lock file.
        if (::open(lockFile.c_str(), O_RDWR) >= 0 || errno != EACCES) ::_exit(11);
        eng::FileStore store(file_);
        // Locked read-only, it still waits its turn.
        if (store.setInteger("Unlock_3", 1003) || sink_.lines.size() != 1) ::_exit(12);
        // sink_ is the child's own copy since the fork, so these lines are invisible to the
        // parent, which learns the outcome from the exit status alone.
        if (!contains(sink_.lines[0], "cannot lock")) ::_exit(13);
        if (!toParent.signal() || !toChild.wait()) ::_exit(14);
        // The count still being 1 means that this write logged nothing. It also saves Unlock_3,
        // which the parent looks for at the end.
        if (!store.setInteger("Unlock_4", 1004) || sink_.lines.size() != 1) ::_exit(15);
        ::_exit(0);
    }
    // Closing the unused ends lets the wait below return false if the child exits early, instead
    // of blocking forever.
    toParent.keepReading();
    toChild.keepWriting();
    EXPECT_TRUE(toParent.wait());
    // Released before the signal, as the child tries its second write as soon as it hears from the
    // parent.
    held.release();
    EXPECT_TRUE(toChild.signal());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child failed its check " << WEXITSTATUS(status) << " (status " << status << ")";

    const eng::FileStore reopened(file_);
    EXPECT_EQ(reopened.getInteger("Unlock_2"), 1002);
    EXPECT_EQ(reopened.getInteger("Unlock_3"), 1003);
    EXPECT_EQ(reopened.getInteger("Unlock_4"), 1004);
    // The store must work with the lock file as it is, not repair its mode.
    EXPECT_EQ(fs::status(lockFile).permissions(), fs::perms(0444));
}

// Each child's own checks, by exit status: 0 when every one held.
[[noreturn]] void writeBesideTheOther(const fs::path& file, bool first, Pipe& toOther,
                                      Pipe& fromOther) {
    toOther.keepWriting();
    fromOther.keepReading();
    ExitOnLog sink;
    const eng::ScopedLogSink scope(&sink);
    eng::FileStore store(file);
    // Both have read the file before either writes.
    if (!toOther.signal() || !fromOther.wait()) ::_exit(10);
    if (first) {
        if (!store.setInteger("Unlock_2", 1002) || !toOther.signal()) ::_exit(11);
    } else {
        if (!fromOther.wait()) ::_exit(12);
        // The other's write stays out of this view until this process writes.
        if (store.getInteger("Unlock_2") != 0) ::_exit(13);
        // The write must merge with the file as it is now: Unlock_2, which the other process saved
        // after this store was opened, becomes visible afterwards, beside Unlock_9 from before the
        // fork.
        if (!store.setInteger("Unlock_5", 1005)) ::_exit(14);
        if (store.getInteger("Unlock_2") != 1002 || store.getInteger("Unlock_9") != 1009) {
            ::_exit(15);
        }
        if (!toOther.signal()) ::_exit(16);
    }
    if (first && !fromOther.wait()) ::_exit(17);
    // Then both at once, each on a key of its own.
    const char* key = first ? "Unlock_3" : "Unlock_6";
    // One hundred overlapping writes a side. A writer that saved its own old view would put back
    // an earlier value of the other's key, or drop it.
    for (int32_t value = 1; value <= 100; ++value) {
        if (!store.setInteger(key, value)) ::_exit(18);
    }
    ::_exit(0);
}

TEST_F(FileStoreTest, TwoProcessesKeepEachOthersWrites) {
    ASSERT_TRUE(eng::FileStore(file_).setInteger("Unlock_9", 1009));
    Pipe firstToSecond, secondToFirst;
    ASSERT_TRUE(firstToSecond.valid() && secondToFirst.valid());
    std::vector<pid_t> children;
    for (const bool first : {true, false}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Neither call returns, so a child reaches neither the code after this block nor the
            // next fork. The pipes are passed in opposite order, making each one's outgoing pipe
            // the other's incoming one.
            if (first) writeBesideTheOther(file_, true, firstToSecond, secondToFirst);
            writeBesideTheOther(file_, false, secondToFirst, firstToSecond);
        }
        children.push_back(child);
    }
    // The parent takes no part in the talk. If it kept its copies of the write ends, a child whose
    // partner had died would wait for good.
    firstToSecond.closeBoth();
    secondToFirst.closeBoth();
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a child failed its check " << WEXITSTATUS(status) << " (status " << status << ")";
    }

    eng::StoreValues onDisk;
    EXPECT_TRUE(eng::parseStoreText(readBytes(file_), onDisk).none());
    // Unlock_3 and Unlock_6 end at 100, the last value of each loop, and the other three keys come
    // from the single writes. A missing key or a lower number means that one process undid the
    // other's work.
    const eng::StoreValues expected = {{"Unlock_2", 1002},
                                       {"Unlock_3", 100},
                                       {"Unlock_5", 1005},
                                       {"Unlock_6", 100},
                                       {"Unlock_9", 1009}};
    EXPECT_EQ(onDisk, expected);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
}

TEST_F(FileStoreTest, KillDuringWritesLeavesAReadableFile) {
    const unsigned seed = std::random_device{}();
    // Names the seed in a failure message, so the same kill points can be drawn again; the timing
    // of the processes still varies.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int64_t known = 0;  // writes the file is known to hold
    // A few writes between kills keep three hundred of them to a few seconds; some kills land
    // while the writer is still reading the file.
    for (int kill = 0; kill < 300; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeUntilKilled(file_, fds[1]);
        }
        ::close(fds[1]);
        // Waits for up to six reported writes and then sleeps up to 1.5 ms, so that kills land at
        // varied points of a write, or before the first one when 0 is drawn.
        const int reportsBeforeKill = std::uniform_int_distribution<int>(0, 6)(random);
        int64_t reported = 0;
        char buffer[256];
        while (reported < reportsBeforeKill && ::read(fds[0], buffer, 1) == 1)
            ++reported;
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 1500)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Collects reports sent between the counting loop and the kill. It ends because the writer
        // is dead and the parent's own write end is closed, leaving no one to write.
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            reported += n;
        ::close(fds[0]);
        // Any other ending means that the writer met a log line (status 3) or could not report
        // (status 4), and the counts below would mean nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        sink_.lines.clear();
        const eng::FileStore store(file_);
        EXPECT_EQ(sink_.lines, std::vector<std::string>{});
        // A kill before the rename leaves the temporary file behind; opening the store has just
        // removed it.
        EXPECT_FALSE(fs::exists(tmpFile()));
        int64_t stored = 0;
        for (int64_t c = 2; c <= 10; ++c)
            stored += store.getInteger(unlockKey(c));
        // The writer may have renamed its file and died before reporting it.
        EXPECT_TRUE(stored == known + reported || stored == known + reported + 1)
            << "stored " << stored << ", known " << known << ", reported " << reported;
        for (int64_t c = 2; c <= 10; ++c) {
            // The total fixes every single value, so a file whose sum is right by chance but whose
            // keys mix different moments still fails.
            EXPECT_EQ(store.getInteger(unlockKey(c)), valueAfterWrites(stored, c)) << c;
        }
        // Takes the stored count, not known + reported, because a write that was saved but never
        // reported is where the next writer goes on from.
        known = stored;
    }
}

}  // namespace
