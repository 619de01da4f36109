/*
 * Tests sending a language file to a translation server as a multipart POST, against a loopback
 * HTTP server that records each request and replies with a chosen status, reason and body. The
 * fixture's send helper calls SendLanguageFile with settings (address, support email, timeout) and
 * a request. It then runs the event loop until the done callback reports a result, and checks that
 * done runs exactly once and never before SendLanguageFile returns. Further tests cover which
 * addresses may be used, how a response is trimmed for display, building a request from a file on
 * disk, and reading the upload settings from storage.
 */
#include "i18n/translation_upload.h"

#include "app/storage.h"
#include "language_fixture.h"
#include "loopback_http_server.h"

#include "support/qt_print.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace ledgrin::test;
using namespace std::chrono_literals;

namespace {

// The fields are type, version, language, file name and content. The content is a UTF-8 byte-order
// mark followed by CR LF lines.
const TTranslationUploadRequest kDutch{"Ledgrin", "0.1.0", "nl", "nl.lng",
                                       "\xEF\xBB\xBF[TfmMain]\r\n10003=Bladeren\r\n"};

class TranslationUpload : public testing::Test {
protected:
    QNetworkAccessManager manager;
    TLoopbackHttpServer server;

    // The result is optional so that "done never ran" can be told apart from a failure. The
    // counter catches a second call to done.
    std::optional<TTranslationUploadResult> send(const QUrl& address,
                                                 std::chrono::milliseconds timeout = 15s) {
        std::optional<TTranslationUploadResult> result;
        int calls = 0;
        SendLanguageFile(manager, {address, "support@example.org", timeout}, kDutch,
                         [&](const TTranslationUploadResult& r) {
                             result = r;
                             ++calls;
                         });
        EXPECT_FALSE(result) << "done is called later, from the event loop";
        EXPECT_TRUE(WaitFor([&] { return result.has_value(); }));
        // A predicate that is never true just keeps the event loop running for 50 ms, giving any
        // duplicate callback time to arrive before the count is checked.
        WaitFor([] { return false; }, 50); // a second call would come now
        EXPECT_EQ(calls, 1);
        return result;
    }
};

} // namespace

TEST_F(TranslationUpload, TheFourFieldsArriveAndTheResponseIsShown) {
    server.body = "Thanks, we got nl.lng";
    const auto result = send(server.Url());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->Ok) << qPrintable(result->Error);
    EXPECT_EQ(result->Body, "Thanks, we got nl.lng");

    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].path, "/lib/translate.php");
    EXPECT_TRUE(server.requests[0].headers.value("content-type").startsWith("multipart/form-data"));
    const auto parts = FormParts(server.requests[0]);
    // Exactly these four form fields are sent and no others.
    EXPECT_EQ(parts.keys(), (QList<QByteArray>{"file", "language", "type", "version"}));
    EXPECT_EQ(parts.value("type").body, "Ledgrin");
    EXPECT_EQ(parts.value("version").body, "0.1.0");
    EXPECT_EQ(parts.value("language").body, "nl");
    EXPECT_EQ(parts.value("file").body, kDutch.Content);
    // The file part must carry the file name in its Content-Disposition and must have a content
    // type of its own.
    EXPECT_TRUE(parts.value("file").disposition.contains("filename=\"nl.lng\""));
    EXPECT_FALSE(parts.value("file").contentType.isEmpty());
}

TEST_F(TranslationUpload, ServerFailuresAreFailures) {
    server.status = 500;
    server.reason = "Internal Server Error";
    server.body = "<html>broken</html>";
    auto result = send(server.Url());
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->Ok);
    // The error text joins the HTTP status code and the reason phrase the server sent.
    EXPECT_EQ(result->Error, "HTTP 500 Internal Server Error");

    server.status = 302; // a redirect that is not followed is no success either
    server.reason = "Found";
    result = send(server.Url());
    EXPECT_FALSE(result->Ok);

    // Nothing listens on this port, so the connection error must still reach done as a failure
    // with a message.
    result = send(TLoopbackHttpServer::ClosedPortUrl());
    EXPECT_FALSE(result->Ok);
    EXPECT_FALSE(result->Error.isEmpty());
}

TEST_F(TranslationUpload, ASilentServerTimesOut) {
    // With answer off, the server records the request but never replies. Only the 300 ms timeout
    // can end the wait, and the request count shows the request was really sent.
    server.answer = false;
    const auto result = send(server.Url(), 300ms);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->Ok);
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(TranslationUpload, OnlyHttpsLeavesTheMachine) {
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://www.vellumcore.com/lib/translate.php", true},
        {"HTTPS://example.org/", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:99/x", true},
        {"http://www.vellumcore.com/lib/translate.php", false},
        {"http://127.0.0.1.example.org/", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAllowedUploadAddress(QUrl(c.url)), c.allowed) << c.url;

    // A refused address is reported through the same done callback as any other failure, with an
    // error that names HTTPS.
    const auto result = send(QUrl("http://www.vellumcore.com/lib/translate.php"));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->Ok);
    EXPECT_TRUE(result->Error.contains("HTTPS"));
}

TEST(TranslationUploadText, ResponseShownAsPlainTextCut) {
    // CR LF becomes LF, other control characters are dropped but the tab is kept, and HTML markup
    // stays as literal text.
    EXPECT_EQ(ResponseForDisplay("ok\r\n<b>fine</b>\x07\tdone"), "ok\n<b>fine</b>\tdone");
    // 5000 bytes are cut to kMaxShownResponseChars characters plus one ellipsis (U+2026), hence
    // the size plus one.
    const QString shown = ResponseForDisplay(QByteArray(5000, 'a'));
    EXPECT_EQ(shown.size(), kMaxShownResponseChars + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    // A cut never splits a character made of two UTF-16 units.
    const QString emoji =
        ResponseForDisplay(QByteArray(kMaxShownResponseChars - 1, 'a') + "\xF0\x9F\x98\x80");
    EXPECT_EQ(emoji.size(), kMaxShownResponseChars);
    EXPECT_FALSE(emoji[kMaxShownResponseChars - 2].isHighSurrogate());
}

TEST(TranslationUploadText, RequestFromAFileAndSettings) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeLanguageFile(dir.filePath("nl.lng"), kDutch.Content));
    const auto request =
        MakeTranslationUploadRequest("Ledgrin", "0.1.0", "nl", dir.filePath("nl.lng"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->FileName, "nl.lng");
    EXPECT_EQ(request->Content, kDutch.Content);
    // No file exists for "xx", so no request is built and the optional is empty.
    EXPECT_FALSE(MakeTranslationUploadRequest("Ledgrin", "0.1.0", "xx", dir.filePath("xx.lng")));

    TStorage storage;
    // A storage with no file assigned still yields a default address, and that address uses https.
    EXPECT_EQ(ReadTranslationUploadSettings(storage).Address.scheme(), "https");
    storage.AssignFile(dir.filePath("Ledgrin.ini"));
    storage.WriteString("translationuploadurl", "https://example.org/up");
    storage.WriteString("supportemail", "help@example.org");
    const TTranslationUploadSettings settings = ReadTranslationUploadSettings(storage);
    EXPECT_EQ(settings.Address, QUrl("https://example.org/up"));
    EXPECT_EQ(settings.SupportEmail, "help@example.org");
    // No timeout was written, so the timeout reads as 15 seconds.
    EXPECT_EQ(settings.Timeout, 15s);
}
