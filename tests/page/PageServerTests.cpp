// The parts of the page's server that need no connection.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "base/FrameTimer.h"
#include "base/PrintableText.h"
#include "fronts/page/HttpFiles.h"
#include "fronts/page/QueuedTexts.h"
#include "fronts/page/RequestOrigin.h"

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

namespace {

constexpr double FPS = 50; // one frame in 20 ms
const FrameTime START{std::chrono::hours(1)};

long long DueAfterMs(long long nNowMs) {
    const FrameTime tNext = NextFrameTime(START, FPS, START + milliseconds(nNowMs));
    return duration_cast<milliseconds>(tNext - START).count();
}

} // namespace

TEST(FrameTimer, FramesAreDueInARasterHoweverLongEachTook) {
    EXPECT_EQ(DueAfterMs(0), 20);
    EXPECT_EQ(DueAfterMs(3), 20);
    EXPECT_EQ(DueAfterMs(19), 20);
    EXPECT_EQ(DueAfterMs(20), 40);
    EXPECT_EQ(DueAfterMs(39), 40);
}

TEST(FrameTimer, MissedFramesAreLeftOutNotMadeUpFor) {
    EXPECT_EQ(DueAfterMs(47), 60);
    EXPECT_EQ(DueAfterMs(1000), 1020);
    EXPECT_EQ(DueAfterMs(100'000'007), 100'000'020);
}

TEST(FrameTimer, TheNextFrameIsAlwaysLaterThanNow) {
    for (const double fFps : {1000.0, 60.0, 59.94, 29.97, 0.3}) {
        FrameTime tNow = START;
        for (int nFrame = 0; nFrame < 1000; ++nFrame) {
            const FrameTime tNext = NextFrameTime(START, fFps, tNow);
            ASSERT_GT(tNext, tNow) << fFps << " frames a second, frame " << nFrame;
            ASSERT_LE(tNext - tNow, std::chrono::duration<double>(1.001 / fFps)) << fFps;
            tNow = tNext;
        }
    }
}

TEST(RequestOrigin, TheBoundAndTheLocalAddressAreOwn) {
    const CRequestOrigin origin("0.0.0.0", "192.168.7.5", 8040);
    for (const char* pszHost : {"0.0.0.0:8040", "192.168.7.5:8040"}) {
        EXPECT_TRUE(origin.IsOwnHost(pszHost)) << pszHost;
        EXPECT_TRUE(origin.IsOwnOrigin("http://" + std::string(pszHost))) << pszHost;
    }
    // The connection came in by none of these.
    for (const char* pszHost : {"127.0.0.1:8040", "localhost:8040", "[::1]:8040"}) {
        EXPECT_FALSE(origin.IsOwnHost(pszHost)) << pszHost;
        EXPECT_FALSE(origin.IsOwnOrigin("http://" + std::string(pszHost))) << pszHost;
    }
}

TEST(RequestOrigin, LocalhostIsOwnWhereItIsTheAddress) {
    for (const char* pszAddress : {"127.0.0.1", "::1"}) {
        const CRequestOrigin origin(pszAddress, pszAddress, 8040);
        EXPECT_TRUE(origin.IsOwnHost("localhost:8040")) << pszAddress;
        EXPECT_TRUE(origin.IsOwnHost("LocalHost:8040")) << pszAddress;
    }
    EXPECT_FALSE(CRequestOrigin("127.0.0.1", "127.0.0.1", 8040).IsOwnOrigin("http://[::1]:8040"));
    EXPECT_FALSE(CRequestOrigin("::1", "::1", 8040).IsOwnOrigin("http://127.0.0.1:8040"));
    EXPECT_FALSE(CRequestOrigin("127.0.0.2", "127.0.0.2", 8040).IsOwnHost("localhost:8040"));
}

TEST(RequestOrigin, OthersAndOtherPortsAndOtherSchemesAreForeign) {
    const CRequestOrigin origin("127.0.0.1", "127.0.0.1", 8040);
    for (const char* pszHost : {"", "127.0.0.1", "127.0.0.1:80", "127.0.0.1:80400", "192.168.7.5:8040",
                                "evil.example:8040", "localhost.evil.example:8040", "::1:8040", " 127.0.0.1:8040"}) {
        EXPECT_FALSE(origin.IsOwnHost(pszHost)) << pszHost;
    }
    for (const char* pszOrigin : {"", "null", "127.0.0.1:8040", "https://127.0.0.1:8040", "http://127.0.0.1:8040/",
                                  "http://127.0.0.1:8040@evil.example", "HTTP://127.0.0.1:8040"}) {
        EXPECT_FALSE(origin.IsOwnOrigin(pszOrigin)) << pszOrigin;
    }
}

TEST(RequestOrigin, OnPort80TheHostMayLeaveThePortOut) {
    const CRequestOrigin origin("::", "fd00::5", 80);
    EXPECT_TRUE(CRequestOrigin("::1", "::1", 80).IsOwnHost("localhost"));
    EXPECT_TRUE(origin.IsOwnHost("[fd00::5]"));
    EXPECT_TRUE(origin.IsOwnHost("[FD00::5]:80"));
    EXPECT_FALSE(origin.IsOwnHost("fd00::5"));
    EXPECT_FALSE(origin.IsOwnHost("localhost:8080"));
}

TEST(HttpFiles, FilesOfKnownKindsAreFoundByTheirExactNameOnly) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "iohost-http-files-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "icons");
    for (const char* pszName : {"index.html", "page.js", "icons/mouse.svg", "notes.txt"}) {
        std::ofstream(folder / pszName) << pszName;
    }
    const CHttpFiles files(folder);
    ASSERT_NE(files.Find("/"), nullptr);
    EXPECT_EQ(files.Find("/"), files.Find("/index.html"));
    ASSERT_NE(files.Find("/icons/mouse.svg"), nullptr);
    EXPECT_EQ(files.Find("/icons/mouse.svg")->contentType, "image/svg+xml");
    ASSERT_NE(files.Find("/page.js?v=1"), nullptr);
    EXPECT_EQ(CHttpFiles::Read(*files.Find("/page.js"), true)->strBytes, "page.js");
    for (const char* pszTarget : {"", "page.js", "/notes.txt", "/icons", "/PAGE.JS", "//page.js", "/icons/../page.js",
                                  "/../iohost-http-files-test/page.js", "/page.js/"}) {
        EXPECT_EQ(files.Find(pszTarget), nullptr) << pszTarget;
    }
    const SWebFile file = *files.Find("/page.js");
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(CHttpFiles::Read(file, true).has_value());
}

TEST(QueuedTexts, ATextCountsOnceForAllItsClients) {
    CQueuedTexts texts;
    auto pText = texts.Make(std::string(1000, 'x'));
    auto pSame = pText;
    const size_t nOne = texts.Bytes();
    EXPECT_GE(nOne, 1000u);
    EXPECT_LT(nOne, 2000u);
    const auto pSmall = texts.Make("{}");
    EXPECT_GT(texts.Bytes(), nOne + 100); // what a small one costs beside its characters
    pText = nullptr;
    EXPECT_GT(texts.Bytes(), nOne);
    pSame = nullptr;
    EXPECT_LT(texts.Bytes(), nOne);
}

TEST(PrintableText, ControlCharactersBecomeEscapesAndOtherTextStays) {
    EXPECT_EQ(PrintableText("a\x1B[31mb\n\x7F"), "a\\x1B[31mb\\x0A\\x7F");
    EXPECT_EQ(PrintableText("\xC2\x9B"), "\\x9B");
    EXPECT_EQ(PrintableText("触发 ä é \xC2\xA0"), "触发 ä é \xC2\xA0");
    EXPECT_EQ(PrintableText(""), "");
}

TEST(PrintableText, JsonStaysTheSameJson) {
    EXPECT_EQ(PrintableJson("{\"a\":\"\xC2\x9B \x7F 触发\"}"), "{\"a\":\"\\u009b \\u007f 触发\"}");
}
