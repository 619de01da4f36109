// What the window's options do, its hints and its texts: decided in the core.
#include "app/hint_table.h"
#include "app/session.h"
#include "app/window_texts.h"
#include "app/window_triggers.h"
#include "model/account_registry.h"
#include "support/qt_print.h"
#include "support/run_ledgrin.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace ledgrin;

namespace {

// Discards every message so that a session can run with no window to show them in.
class NoMessages : public IMessageSink {
public:
    void ShowAppMessage(const TAppMessage&) override {}
};

} // namespace

TEST(WindowTriggers, WhatAChangedOptionDoes) {
    QTemporaryDir dir;
    NoMessages messages;
    TSession session(messages);
    // A one-row comma-separated statement, loaded from disk before the first round of cases.
    const QString file =
        test::WriteFile(dir.path(), "a.csv", "Date,Description,Amount\n03/01/2024,TEA,-2.00\n");
    const QString missing = dir.filePath("missing.csv");
    using A = TTriggerAction;
    struct Case {
        TTrigger trigger;
        A afterFile;      // a file loaded, its path in the file box
        A missingFile;    // the file box names no file
        A afterClipboard; // pasted text, the file box empty
    };
    // The result depends on the trigger, on whether the file box names a readable file, and on
    // whether the last load was pasted text. Triggers that only re-read the file do nothing when
    // there is no file to read.
    const Case cases[] = {
        {TTrigger::ProfileChanged, A::Reload, A::Reload, A::Reload},
        {TTrigger::InputDateFormatChanged, A::Reload, A::Reload, A::Reload},
        {TTrigger::ChargesChanged, A::Reload, A::Reload, A::Reload},
        {TTrigger::FieldSeparatorChanged, A::Reload, A::Reload, A::Reload},
        // a new encoding reads the file again: otherwise the choice changes nothing
        {TTrigger::InputEncodingChanged, A::ReadFileAgain, A::Nothing, A::Nothing},
        {TTrigger::ParseAsIsChanged, A::ReadFileAgain, A::Nothing, A::Reload},
        {TTrigger::YearChanged, A::ReadFileAgain, A::Nothing, A::Reload},
    };
    session.LoadFile(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.trigger));
        EXPECT_EQ(ActionForTrigger(c.trigger, session, file), c.afterFile);
        EXPECT_EQ(ActionForTrigger(c.trigger, session, missing), c.missingFile);
    }
    // The paste replaces the loaded file, so the third round of cases sees a clipboard load with
    // an empty file box.
    session.PasteText("Date\tDescription\tAmount\n03/01/2024\tTEA\t-2.00\n");
    ASSERT_TRUE(session.LastLoadWasClipboard());
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.trigger));
        EXPECT_EQ(ActionForTrigger(c.trigger, session, QString()), c.afterClipboard);
    }
    // A plain TEST has no fixture TearDown, so the list and the registered accounts are cleared
    // here.
    session.ClearListView();
    DestroyAllAccounts();
}

TEST(HintTable, ControlNamesFindTheirHints) {
    struct Case {
        const char* control;
        const char* startsWith; // empty: no hint
    };
    // Hints are looked up by the control's name. Controls whose names differ only in prefix, such
    // as ed/la or cb/ck, get the same hint. A name containing "Currency" gets none, and so do
    // unknown or empty names.
    const Case cases[] = {
        {"edOFXBankID", "Bank ID can be any number"},
        {"laOFXBankID", "Bank ID can be any number"},
        {"cbBranchID", "Branch ID is optional"},
        {"edOFXBalance", "Balance is not important"},
        {"InputEncoding", "For non-lating characters"},
        {"cbOFXOutputEncoding", "For non-lating characters"},
        {"cbInputDateFormat", "Check with your accounting software"},
        {"ckDeterministicReference", "Unless assigned from your file"},
        {"rgFieldSeparator", "CSV files separate fields"},
        {"ckNoBodyDetection", "Some CSV files have additional info"},
        {"ckOpenAfterSave", "Set \"Open After Save\""},
        {"AllowEmptyName", "QBO/QFX/OFX files require name"},
        {"rgCreditCardSwitchPositive", "Expenses must be negative"},
        {"cbTarget", "Accounting software has different"},
        {"DuplicateMemoPayee", "When payee or memo is missing"},
        {"btChangeAmountSign", "Use Change +/-"},
        {"cbCurrency", ""},      // "Currency" stops the search
        {"ckForceCurrency", ""}, // likewise
        {"btSave", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const QString hint = GetHint(c.control).Hint;
        EXPECT_TRUE(QString(c.startsWith).isEmpty() ? hint.isEmpty()
                                                    : hint.startsWith(c.startsWith))
            << hint.toStdString();
        // No case yields a hint with a button link.
        EXPECT_TRUE(GetHint(c.control).ButtonURL.isEmpty());
    }
    // A control with no hint of its own gets the panel's general text.
    EXPECT_TRUE(HelpPanelText("btSave").startsWith("Hover your mouse"));
    // A translation replaces the text by its key; the last hint has the last key.
    const TTextLookup byKey = [](int key, const QString&) { return QString::number(key); };
    EXPECT_EQ(GetHint("cbTarget", byKey).Hint, "10461");
    EXPECT_EQ(GetHint("laAmountSign", byKey).Hint, "10439");
    EXPECT_EQ(GetHint("AccountNumber", byKey).Hint, GetHint("Account#", byKey).Hint);
}

TEST(WindowTexts, KeysAreUniqueExceptForTheSharedHelpCaption) {
    std::set<int> keys;
    int shared = 0;
    // Walks every entry up to Count_. Each must have English text, and an entry with key 0 is left
    // out of the uniqueness count.
    for (int i = 0; i < int(TWindowText::Count_); ++i) {
        const TWindowTextEntry& entry = WindowTextEntry(TWindowText(i));
        EXPECT_NE(QString::fromUtf8(entry.English), "") << i;
        if (entry.Key != 0 && !keys.insert(entry.Key).second)
            ++shared;
    }
    EXPECT_EQ(shared, 1); // 10038: the Help menu and the Help button
    // Placeholders as the language files write them, and as built in.
    EXPECT_EQ(FillPlaceholder("Loaded row: %d", "7"), "Loaded row: 7");
    EXPECT_EQ(FillPlaceholder("%s already exists.", "a.ofx"), "a.ofx already exists.");
    EXPECT_EQ(FillPlaceholder("no mark", "x"), "no mark");
    // With no lookup the English text is used, while a lookup that returns keys gives Browse's
    // key.
    EXPECT_EQ(WindowText(TWindowText::Browse, {}), "Browse");
    EXPECT_EQ(WindowText(TWindowText::Browse,
                         [](int key, const QString&) { return QString::number(key); }),
              "10003");
}
