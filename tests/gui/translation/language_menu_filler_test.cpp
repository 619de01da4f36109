/*
 * Checks that filling the language menu keeps the entries placed before it, replaces the language
 * entries on each call instead of appending, ticks the current language and enables submitting as
 * the model says, and reports a chosen entry only when it changes the language. It then checks
 * that submitting posts the current language's file to a loopback server and reports the outcome
 * through the callback, or sends nothing when that language has no file.
 */
#include "gui/translation/language_menu_filler.h"
#include "gui/translation/translation_sending.h"

#include "language_fixture.h"
#include "loopback_http_server.h"
#include "scripted_prompts.h"

#include "support/qt_print.h"

#include <QAction>
#include <QMenu>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace ledgrin;
using namespace ledgrin::test;

namespace {

// Gives one string per action, "--" for a separator and " [x]" appended when ticked, e.g. {"de -
// Deutsch", "nl - Nederlands [x]"}, so a whole menu compares in one assertion.
QStringList texts(const QMenu& menu) {
    QStringList result;
    for (const QAction* action : menu.actions())
        result << (action->isSeparator() ? "--" : action->text()) +
                      (action->isChecked() ? " [x]" : "");
    return result;
}

} // namespace

TEST(LanguageMenuFiller, RebuildsTheEntriesBelowTheFixedOnes) {
    QMenu menu;
    menu.addAction("Add/Edit Translation...");
    QAction* submit = menu.addAction("Submit selected translation");
    menu.addSeparator();
    QStringList chosen;
    const auto choose = [&](const QString& code) { chosen << code; };

    TLanguageMenu model{{{"de - Deutsch", "de", true}, {"nl - Nederlands", "nl", false}}, false};
    FillLanguageMenu(menu, model, submit, choose);
    model.Items = {{"de - Deutsch", "de", false}, {"nl - Nederlands", "nl", true}};
    model.SubmitEnabled = true;
    // The second fill must leave exactly two language entries, which shows the first fill's
    // entries were removed; the tick follows the second model's "nl".
    FillLanguageMenu(menu, model, submit, choose);
    EXPECT_EQ(texts(menu), (QStringList{"Add/Edit Translation...", "Submit selected translation",
                                        "--", "de - Deutsch", "nl - Nederlands [x]"}));
    EXPECT_TRUE(submit->isEnabled());

    // Entries are found by the object name "mnLanguage_" plus the code; triggering nl, which is
    // already current, must not call choose, so chosen ends as just "de".
    menu.findChild<QAction*>("mnLanguage_de")->trigger();
    menu.findChild<QAction*>("mnLanguage_nl")->trigger(); // already current
    EXPECT_EQ(chosen, QStringList{"de"});
}

TEST(LanguageMenuFiller, SubmitSendsTheCurrentLanguagesFile) {
    QTemporaryDir settings;
    ASSERT_TRUE(writeLanguageFile(settings.filePath("nl.lng"), "[TfmMain]\n10003=Bladeren\n"));
    TCorvaneTranslator translator{{settings.path()}};
    translator.SetLanguage("nl");
    TLoopbackHttpServer server;
    TScriptedPrompts prompts;
    QNetworkAccessManager manager;
    std::optional<bool> sent;
    SubmitSelectedTranslation(manager, prompts, nullptr, translator,
                              {server.Url(), "support@example.org", std::chrono::seconds(5)},
                              "Ledgrin", "0.1.0", [&](bool ok) { sent = ok; });
    // The upload finishes on the event loop, so the test waits for the callback before it reads
    // the result.
    ASSERT_TRUE(WaitFor([&] { return sent.has_value(); }));
    EXPECT_TRUE(*sent);
    EXPECT_EQ(prompts.messages, QStringList{"Received response:\nThank you"});
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(FormParts(server.requests[0]).value("file").body, "[TfmMain]\n10003=Bladeren\n");

    // A language without a file on disk sends nothing and says so, in that language.
    translator.SetLanguage("de");
    sent.reset();
    SubmitSelectedTranslation(manager, prompts, nullptr, translator,
                              {server.Url(), "support@example.org", std::chrono::seconds(5)},
                              "Ledgrin", "0.1.0", [&](bool ok) { sent = ok; });
    // With no file the callback has already run when the call returns, so no wait is needed; the
    // request count stays at one.
    ASSERT_TRUE(sent.has_value());
    EXPECT_FALSE(*sent);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(prompts.messages.last().startsWith("Die Datei konnte nicht gesendet werden.\n"));
}
