#include "engine/store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log.hpp"

namespace {

namespace fs = std::filesystem;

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

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class FileStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "store_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << errnoText(errno);
        dir_ = pattern;
        file_ = dir_ / "progress.store";
        eng::setLogSink(&sink_);
    }
    void TearDown() override {
        eng::setLogSink(nullptr);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path tmpFile() const { return fs::path(file_.string() + ".tmp"); }
    fs::path aside(const std::string& suffix) const { return fs::path(file_.string() + suffix); }

    fs::path dir_;
    fs::path file_;
    CapturingSink sink_;
};

TEST_F(FileStoreTest, AbsentFileIsAnEmptyStoreWithoutLogOrFile) {
    const eng::FileStore store(file_);
    EXPECT_EQ(store.getInteger("Unlock_2"), 0);
    EXPECT_EQ(store.getInteger("Unlock_2", -7), -7);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(FileStoreTest, ValuesSurviveARestart) {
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
        store.setInteger("Unlock_2", 1002);
    }
    // A writer killed before its rename leaves a temporary file; it must not be read.
    writeBytes(fs::path(file.string() + ".tmp"), "casebook-store 1\nUnlock_2\t5\n");

    const eng::FileStore reopened(file);
    for (const auto& [key, value] : entries)
        EXPECT_EQ(reopened.getInteger(key), value) << key;
    EXPECT_EQ(reopened.getInteger("Unlock_9"), 0);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(FileStoreTest, KeysWithSeparatorsAreRefused) {
    eng::FileStore store(file_);
    store.setInteger("Unlock_2", 1002);
    const std::string before = readBytes(file_);
    const std::vector<std::string> keys = {"Unlock\t2", "Unlock\n2",
                                           std::string("Unlock\0"
                                                       "2",
                                                       8)};
    for (const std::string& key : keys) {
        SCOPED_TRACE(testing::PrintToString(key));
        sink_.lines.clear();
        store.setInteger(key, 5);
        EXPECT_EQ(store.getInteger(key), 0);
        ASSERT_EQ(sink_.lines.size(), 1u);
        EXPECT_TRUE(contains(sink_.lines[0], "W store: ")) << sink_.lines[0];
        EXPECT_EQ(readBytes(file_), before);
    }
    EXPECT_EQ(eng::FileStore(file_).getInteger("Unlock_2"), 1002);
}

struct CorruptCase {
    const char* name;
    std::string bytes;
};

class CorruptFileTest : public FileStoreTest, public testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, IsKeptAsideAndTheStoreStartsEmpty) {
    const std::string bytes = GetParam().bytes;
    writeBytes(file_, bytes);
    {
        eng::FileStore store(file_);
        EXPECT_EQ(store.getInteger("Unlock_2"), 0);
        EXPECT_FALSE(fs::exists(file_));
        EXPECT_EQ(readBytes(aside(".corrupt")), bytes);
        ASSERT_EQ(sink_.lines.size(), 1u);
        const std::string& line = sink_.lines[0];
        EXPECT_TRUE(contains(line, "W store: ")) << line;
        EXPECT_TRUE(contains(line, quoted(file_))) << line;
        EXPECT_TRUE(contains(line, quoted(aside(".corrupt")))) << line;
        store.setInteger("Unlock_3", 1003);
    }
    sink_.lines.clear();
    const eng::FileStore reopened(file_);
    EXPECT_EQ(reopened.getInteger("Unlock_3"), 1003);
    EXPECT_EQ(reopened.getInteger("Unlock_2"), 0);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    EXPECT_EQ(readBytes(aside(".corrupt")), bytes);
}

const std::string kGood = "casebook-store 1\nUnlock_2\t1002\n";

INSTANTIATE_TEST_SUITE_P(
    Contents, CorruptFileTest,
    testing::Values(CorruptCase{"Empty", ""}, CorruptCase{"NoHeader", "Unlock_2\t1002\n"},
                    CorruptCase{"OtherVersion", "casebook-store 2\nUnlock_2\t1002\n"},
                    CorruptCase{"CarriageReturns", "casebook-store 1\r\nUnlock_2\t1002\r\n"},
                    CorruptCase{"NoTab", "casebook-store 1\nUnlock_2 1002\n"},
                    CorruptCase{"BlankLine", kGood + "\n"},
                    CorruptCase{"EmptyValue", kGood + "Unlock_3\t\n"},
                    CorruptCase{"HexValue", kGood + "Unlock_3\t0x3eb\n"},
                    CorruptCase{"TrailingSpace", kGood + "Unlock_3\t1003 \n"},
                    CorruptCase{"SecondTab", kGood + "Unlock_3\t10\t03\n"},
                    CorruptCase{"AboveInt32", kGood + "Unlock_3\t2147483648\n"},
                    CorruptCase{"BelowInt32", kGood + "Unlock_3\t-2147483649\n"},
                    CorruptCase{"DuplicateKey", kGood + "Unlock_2\t1003\n"},
                    CorruptCase{"TruncatedLastLine", kGood + "Unlock_3\t10"},
                    CorruptCase{"NulInKey", kGood + std::string("Unlock\0_3\t1003\n", 15)},
                    CorruptCase{"BinaryGarbage", std::string("\x7f"
                                                             "ELF\x02\x01\0\0\xff\xfe\n\t",
                                                             12)}),
    [](const testing::TestParamInfo<CorruptCase>& param) { return param.param.name; });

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
    for (const auto& [bytes, suffix] : garbage)
        EXPECT_EQ(readBytes(aside(suffix)), bytes);
    EXPECT_EQ(readBytes(aside(".corrupt.2")), "someone else's file");
}

TEST_F(FileStoreTest, FileThatCannotBeReadIsMovedAside) {
    // A folder where the file should be cannot be read, even by root.
    fs::create_directory(file_);
    writeBytes(file_ / "inside", "x");
    eng::FileStore store(file_);
    ASSERT_EQ(sink_.lines.size(), 1u);
    EXPECT_TRUE(contains(sink_.lines[0], quoted(aside(".corrupt")))) << sink_.lines[0];
    EXPECT_EQ(readBytes(aside(".corrupt") / "inside"), "x");

    sink_.lines.clear();
    store.setInteger("Unlock_2", 1002);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    EXPECT_EQ(eng::FileStore(file_).getInteger("Unlock_2"), 1002);
}

TEST_F(FileStoreTest, FailedWriteIsLoggedAndKeepsTheValueInMemory) {
    // A regular file used as the folder: nothing can be created under it, even by root.
    {
        writeBytes(dir_ / "plain", "not a folder");
        const fs::path file = dir_ / "plain" / "progress.store";
        eng::FileStore store(file);
        store.setInteger("Unlock_2", 1002);
        EXPECT_EQ(store.getInteger("Unlock_2"), 1002);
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
        EXPECT_EQ(reopened.getInteger("Unlock_3"), 0);
    }
}

// A full disk, made with the file-size limit: a write past it fails with EFBIG, for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previousHandler_ = SIG_DFL;
};

TEST_F(FileStoreTest, FullDiskFailsTheWriteAndTheGameGoesOn) {
    eng::FileStore store(file_);
    store.setInteger("Unlock_2", 1002);
    const std::string before = readBytes(file_);
    {
        const FileSizeLimit full(before.size() + 4);
        store.setInteger("Unlock_3", 1003);
    }
    EXPECT_EQ(store.getInteger("Unlock_3"), 1003);
    ASSERT_EQ(sink_.lines.size(), 1u);
    const std::string& line = sink_.lines[0];
    EXPECT_TRUE(contains(line, "W store: ")) << line;
    EXPECT_TRUE(contains(line, "\"Unlock_3\"")) << line;
    EXPECT_TRUE(contains(line, errnoText(EFBIG))) << line;
    EXPECT_EQ(readBytes(file_), before);
    EXPECT_FALSE(fs::exists(tmpFile()));

    // Space again: the next write saves everything, the value kept in memory too.
    sink_.lines.clear();
    store.setInteger("Unlock_4", 1004);
    EXPECT_EQ(sink_.lines, std::vector<std::string>{});
    const eng::FileStore reopened(file_);
    EXPECT_EQ(reopened.getInteger("Unlock_2"), 1002);
    EXPECT_EQ(reopened.getInteger("Unlock_3"), 1003);
    EXPECT_EQ(reopened.getInteger("Unlock_4"), 1004);
}

TEST_F(FileStoreTest, ReadOnlyFolderFailsTheWriteWithALogLine) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    eng::FileStore store(file_);
    store.setInteger("Unlock_2", 1002);
    const std::string before = readBytes(file_);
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
    const int64_t slot = case_ - 2;
    return writes > slot ? static_cast<int32_t>((writes - slot - 1) / 9 + 1) : 0;
}

class ExitOnLog : public eng::LogSink {
public:
    void debug(std::string_view) override {}
    void platform(eng::LogPriority, std::string_view, std::string_view) override { ::_exit(3); }
    void missingAsset(std::string_view, std::string_view) override {}
};

[[noreturn]] void writeUntilKilled(const fs::path& file, int reportFd) {
    ExitOnLog sink;
    eng::setLogSink(&sink);
    eng::FileStore store(file);
    int64_t writes = 0;
    for (int64_t c = 2; c <= 10; ++c)
        writes += store.getInteger(unlockKey(c));
    for (;; ++writes) {
        store.setInteger(unlockKey(2 + writes % 9), static_cast<int32_t>(writes / 9 + 1));
        if (::write(reportFd, "w", 1) != 1) ::_exit(4);
    }
}

TEST_F(FileStoreTest, KillDuringWritesLeavesAReadableFile) {
    const unsigned seed = std::random_device{}();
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
        const int reportsBeforeKill = std::uniform_int_distribution<int>(0, 6)(random);
        int64_t reported = 0;
        char buffer[256];
        while (reported < reportsBeforeKill && ::read(fds[0], buffer, 1) == 1)
            ++reported;
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 1500)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            reported += n;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        sink_.lines.clear();
        const eng::FileStore store(file_);
        EXPECT_EQ(sink_.lines, std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(tmpFile()));
        int64_t stored = 0;
        for (int64_t c = 2; c <= 10; ++c)
            stored += store.getInteger(unlockKey(c));
        // The writer may have renamed its file and died before reporting it.
        EXPECT_TRUE(stored == known + reported || stored == known + reported + 1)
            << "stored " << stored << ", known " << known << ", reported " << reported;
        for (int64_t c = 2; c <= 10; ++c) {
            EXPECT_EQ(store.getInteger(unlockKey(c)), valueAfterWrites(stored, c)) << c;
        }
        known = stored;
    }
}

}  // namespace
