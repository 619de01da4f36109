/*
 * Tests a session as it loads statement files, clipboard text and pasted text. The checks cover
 * its list of transactions, rules, help text, messages and profiles. The fixture points the
 * session's profiles folder into a temporary folder, collects every message in order, and in
 * teardown clears the list view before destroying all accounts. Later tests use LoadFile and its
 * relatives: these return a result with a count and an error kind, can be stopped from a progress
 * callback, refuse a second load while one runs, and announce loads and row changes to registered
 * observers.
 */
#include "app/session.h"

#include "app/profile_names.h"
#include "app/profile_saving.h"
#include "model/account_registry.h"
#include "model/parsed_transaction.h"
#include "support/qt_print.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;

namespace {

// Keeps whole messages, because tests check subject, icon and console text as well as the text.
class CollectedMessages : public IMessageSink {
public:
    void ShowAppMessage(const TAppMessage& message) override { Messages.append(message); }
    QStringList Texts() const {
        QStringList out;
        for (const TAppMessage& m : Messages)
            out.append(m.Text);
        return out;
    }
    QList<TAppMessage> Messages;
};

class Session : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Every profile a test selects or saves stays under the temporary folder.
        session.SetProfilesFolder(dir.filePath("profiles"));
    }
    void TearDown() override {
        session.ClearListView();
        DestroyAllAccounts();
    }
    // The file is closed and flushed when f goes out of scope, before the caller uses the returned
    // path.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Amounts in list order, after any sign reversal the load applied.
    QList<double> Amounts() const {
        QList<double> out;
        for (const TParsedTransaction* t : session.List().Transactions())
            out.append(t->Amount());
        return out;
    }

    QTemporaryDir dir;
    CollectedMessages messages;
    TSession session{messages};
};

// A charge and a deposit; several tests reverse or reload these two rows.
const QByteArray kStatement = "Date,Description,Amount\n"
                              "03/01/2024,SHOP A,-10.00\n"
                              "03/02/2024,SALARY,100.00\n";

} // namespace

TEST_F(Session, LoadingAFileFillsListRulesAndPanel) {
    EXPECT_EQ(session.LoadSourceFile(Write("a.csv", kStatement)), 2);
    EXPECT_TRUE(messages.Messages.isEmpty());
    EXPECT_EQ(session.LastLabel(), "a.csv");
    EXPECT_EQ(session.List().Rows().size(), 2u);
    // LoadList holds one entry per loaded file, the running transaction count after it.
    EXPECT_EQ(session.LoadList(), QStringList({"2"}));
    EXPECT_EQ(session.Accounts.MappedAccounts().size(), 1);
    EXPECT_EQ(session.Config().DateField, "Date");
    EXPECT_TRUE(session.HelpText.isEmpty()); // a file load empties the help panel
    // A reload sets the help text to the loaded hint with the count.
    session.ReloadCSVFile();
    EXPECT_EQ(session.HelpText, msg::LoadedHint.arg(2));
    // every payee got an empty rule row to fill in
    EXPECT_TRUE(session.Rules.Payee.contains("SALARY="));
    EXPECT_TRUE(session.Rules.PayeeCategory.contains("SHOP A="));
}

TEST_F(Session, PositiveChargesReverseEachLoadOnce) {
    session.Options.ChargesPositive = true;
    session.LoadSourceFile(Write("a.csv", kStatement));
    session.LoadSourceFile(Write("b.csv", "Date,Description,Amount\n03/05/2024,FEE,2.00\n"));
    // Each load is reversed once: -10 and 100 become 10 and -100, and the second load does not
    // flip them back while its own 2.00 becomes -2.
    EXPECT_EQ(Amounts(), QList<double>({10, -100, -2}));
    EXPECT_EQ(session.LoadList(), QStringList({"2", "3"}));
}

TEST_F(Session, AProfileThatFindsNothingFallsBackToRecognition) {
    QFile profile(ProfileFilePath(session.ProfilesFolder(), "Other"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write(
        "DATE=Posted\r\nAMOUNT=Sum\r\nHASHEADER=1\r\nSTARTLINE=1\r\nFIELDSEPARATOR=,\r\n");
    profile.close();
    session.UpdateProfileList();
    // The auto entry comes first, then the saved profiles.
    EXPECT_EQ(session.ProfileEntries(), QStringList({"[auto]", "Other"}));
    ASSERT_TRUE(session.SelectProfile("Other"));
    // The profile's Posted and Sum columns are not in this file, yet both rows load by
    // recognition.
    EXPECT_EQ(session.LoadSourceFile(Write("a.csv", kStatement)), 2);
    EXPECT_TRUE(session.CurrentProfileName().isEmpty()); // no selection afterwards
    EXPECT_TRUE(messages.Messages.isEmpty());

    // nothing at all: the message, and the source stays for the user to see
    EXPECT_EQ(session.LoadSourceFile(Write("b.csv", "just some text\nnothing here\n")), 0);
    EXPECT_EQ(messages.Texts(), QStringList({msg::NoTransactionsFound}));
    EXPECT_EQ(session.SourceLines(), QStringList({"just some text", "nothing here"}));
    session.ReloadCSVFile(); // a reload reports nothing but the help text
    EXPECT_EQ(session.HelpText, msg::LoadedNothingHint);
    EXPECT_EQ(messages.Messages.size(), 1);
}

TEST_F(Session, UnsafeProfileNamesAreRefused) {
    // A name with a path part is refused; the message carries BadProfileName as its text and the
    // name as its subject.
    EXPECT_FALSE(session.SelectProfile("../x"));
    ASSERT_EQ(messages.Messages.size(), 1);
    EXPECT_EQ(messages.Messages.first().Text, msg::BadProfileName);
    EXPECT_EQ(messages.Messages.first().Subject, "../x");
    EXPECT_FALSE(session.SelectProfile("Missing")); // safe but absent: no message
    EXPECT_EQ(messages.Messages.size(), 1);
}

TEST_F(Session, TextFilesWithBlankAlignedColumns) {
    const QString path = Write("stmt.txt", "Date  Description  Amount\n"
                                           "03/01/2024  COFFEE SHOP  $4.50\n"
                                           "03/02/2024  BOOK STORE  $12.00\n");
    EXPECT_EQ(session.LoadSourceFile(path), 2);
    // Each run of two blanks becomes a tab followed by one blank, while the single blank in COFFEE
    // SHOP stays.
    EXPECT_EQ(session.SourceLines().at(1), "03/01/2024\t COFFEE SHOP\t $4.50");
}

TEST_F(Session, ReloadUsesTheSourceTextNotTheFile) {
    const QString path = Write("a.csv", kStatement);
    session.LoadSourceFile(path);
    // The file is overwritten after the load, yet the reload still gives the first contents, now
    // reversed.
    Write("a.csv", "Date,Description,Amount\n03/09/2024,OTHER,-1.00\n");
    session.Options.ChargesPositive = true;
    session.ReloadCSVFile();
    EXPECT_EQ(Amounts(), QList<double>({10, -100}));
    EXPECT_EQ(session.LoadList(), QStringList({"2"}));
}

TEST_F(Session, FilesThatCannotBeRead) {
    // Each failure returns -1 and leaves exactly one message, in call order.
    EXPECT_EQ(session.LoadSourceFile(dir.filePath("missing.csv")), -1);
    EXPECT_EQ(session.LoadSourceFile(Write("x.pdf", "%PDF")), -1);
    EXPECT_EQ(session.LoadSourceFile(Write("x.xlsx", "not a workbook")), -1);
    EXPECT_EQ(messages.Texts(),
              QStringList({msg::FileNotFound, msg::UnsupportedFileType, msg::CannotOpenExcel}));
    // The workbook failure carries the information icon.
    EXPECT_EQ(messages.Messages.at(2).Icon, TMessageIcon::Information);
    // The window shows the reader's cause below its text; the command line has its own words.
    EXPECT_EQ(WindowText(messages.Messages.at(2)),
              msg::CannotOpenExcel + "\n\nThe file is not an Excel workbook");
    EXPECT_EQ(messages.Messages.at(2).ConsoleText, msg::CannotReadWorkbook);
    EXPECT_TRUE(session.List().Transactions().isEmpty());
}

TEST_F(Session, ClipboardText) {
    // A null string is refused with ClipboardEmpty.
    EXPECT_FALSE(session.LoadClipboardText(QString()));
    EXPECT_EQ(messages.Texts(), QStringList({msg::ClipboardEmpty}));
    EXPECT_TRUE(
        session.LoadClipboardText("Date\tDescription\tAmount\r\n03/01/2024\tTEA\t-2.00\r\n"));
    // Tab-separated rows with CRLF line ends load under the label Clipboard.
    EXPECT_EQ(session.LastLabel(), "Clipboard");
    EXPECT_EQ(Amounts(), QList<double>({-2}));
}

TEST_F(Session, SavingAProfileUsesItAndStaysInTheProfilesFolder) {
    // Before any load or save, the proposal is Mapping1.
    EXPECT_EQ(ProposedProfileName(session), "Mapping1");
    session.LoadSourceFile(Write("a.csv", kStatement));
    TCSVConfig edited = session.Config();
    edited.NameField = "Description";
    edited.MemoField.clear();
    // An empty name and names with a path separator are each refused with a message, three in all,
    // and no file is written outside the profiles folder.
    for (const QString& bad : {QString(), QString("../outside"), QString("sub/name")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(SaveProfile(session, bad, edited));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("outside.csvmap")));
    EXPECT_EQ(messages.Messages.size(), 3);
    ASSERT_TRUE(SaveProfile(session, "Bank A", edited));
    // ProfilesFolder ends with a separator, since the file name is appended to it directly.
    EXPECT_TRUE(QFileInfo::exists(session.ProfilesFolder() + "Bank A.csvmap"));
    EXPECT_EQ(session.CurrentProfileName(), "Bank A");
    EXPECT_EQ(session.ProfileEntries(), QStringList({"[auto]", "Bank A"}));
    // After a save, the proposal is the current profile's name.
    EXPECT_EQ(ProposedProfileName(session), "Bank A");
    // the source text was converted again with the saved mapping
    EXPECT_EQ(session.Config().NameField, "Description");
    EXPECT_EQ(session.List().Transactions().size(), 2);
    EXPECT_EQ(session.List().Transactions().first()->RawName(), "SHOP A");
}

namespace {

// Counts what the session announces.
class RecordingObserver : public ISessionObserver {
public:
    void LoadingChanged(bool loading) override { Loading.append(loading); }
    void ListReset() override { ++Resets; }
    void RowsChanged(qsizetype first, qsizetype last) override { Changed.append({first, last}); }
    void OptionsChanged() override { ++Options; }
    QList<bool> Loading;
    int Resets = 0;
    int Options = 0;
    QList<std::pair<qsizetype, qsizetype>> Changed;
};

// count rows, row i with payee SHOP i and amount -i.
QByteArray ManyRows(int count) {
    QByteArray out = "Date,Description,Amount\n";
    for (int i = 0; i < count; ++i)
        out += "03/01/2024,SHOP " + QByteArray::number(i) + ",-" + QByteArray::number(i) + ".00\n";
    return out;
}

} // namespace

TEST_F(Session, LoadResultsCarryTheErrorKindAndMessage) {
    struct Case {
        const char* name;
        QByteArray bytes;
        TLoadError error;
        QString message;
    };
    const Case cases[] = {
        {"a.csv", kStatement, TLoadError::None, QString()},
        {"none.csv", "nothing\nhere\n", TLoadError::None, msg::NoTransactionsFound},
        {"x.pdf", "%PDF", TLoadError::UnsupportedType, msg::UnsupportedFileType},
        {"x.xlsx", "not a workbook", TLoadError::BadWorkbook, msg::CannotOpenExcel},
        {"bin.csv", QByteArray("\0\1\2\3\0\0\1", 7), TLoadError::NotText, msg::NotText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLoadResult r = session.LoadFile(Write(c.name, c.bytes));
        EXPECT_EQ(r.Error, c.error);
        EXPECT_EQ(r.Message.Text, c.message);
    }
    EXPECT_EQ(session.LoadFile(dir.filePath("missing.csv")).Error, TLoadError::NotFound);
    EXPECT_TRUE(messages.Messages.isEmpty()); // LoadFile tells nobody itself
    // Only a.csv added rows; the failed and empty loads left its two.
    EXPECT_EQ(session.List().Transactions().size(), 2);
}

TEST_F(Session, AStoppedLoadLeavesTheListAsItWas) {
    const QString first = Write("a.csv", kStatement);
    ASSERT_EQ(session.LoadFile(first).Count, 2);
    // Row 0 is unticked so the test can tell the old rows were kept and not rebuilt.
    session.SetRowsChecked({0}, false);
    const TSourceLines source = session.SourceLines();
    int calls = 0;
    const auto stopSoon = [&](const TLoadProgress& p) {
        ++calls;
        return p.Stage != TLoadStage::Rows; // decoding goes on, the rows stop
    };
    // The file is big enough that the callback is called more than once.
    const TLoadResult r = session.LoadFile(Write("big.csv", ManyRows(5000)), stopSoon);
    EXPECT_EQ(r.Error, TLoadError::Stopped);
    EXPECT_GT(calls, 1);
    EXPECT_EQ(Amounts(), QList<double>({-10, 100}));
    EXPECT_EQ(session.SourceLines(), source);
    EXPECT_EQ(session.FileName, first);
    EXPECT_EQ(session.LoadList(), QStringList({"2"}));
    EXPECT_FALSE(session.List().Rows().front().Checked); // the old rows, ticks and all

    // Replacing loads (Browse, Paste, reloads) put the whole list back.
    const QString big = Write("big.csv", ManyRows(5000));
    EXPECT_EQ(session.LoadFiles({big}, true, stopSoon).back().Error, TLoadError::Stopped);
    EXPECT_EQ(session.PasteText(QString::fromLatin1(ManyRows(5000)), stopSoon).Error,
              TLoadError::Stopped);
    session.Options.ChargesPositive = true;
    // ChargesPositive is set first, so a finished reload would have flipped the signs; the
    // unchanged amounts show the stopped reload was undone.
    EXPECT_EQ(session.Reload(stopSoon).Error, TLoadError::Stopped);
    EXPECT_EQ(Amounts(), QList<double>({-10, 100}));
    EXPECT_EQ(session.List().Rows().size(), 2u);
    EXPECT_FALSE(session.List().Rows().front().Checked);
    EXPECT_EQ(session.Accounts.MappedAccounts().size(), 1);
    EXPECT_TRUE(messages.Messages.isEmpty());

    // Without a stop callback, the same file loads whole and replaces the two rows.
    const TLoadResult done = session.LoadFiles({big}, true).back();
    EXPECT_EQ(done.Count, 5000);
    EXPECT_EQ(session.List().Transactions().size(), 5000);
}

TEST_F(Session, NoSecondLoadWhileOneRuns) {
    const QString path = Write("big.csv", ManyRows(3000));
    QList<TLoadError> inner;
    // On its first call only, the callback tries each kind of load while the outer one runs.
    const auto tryAnother = [&](const TLoadProgress&) {
        if (inner.isEmpty()) {
            inner.append(session.LoadFile(path).Error);
            inner.append(session.Reload().Error);
            inner.append(session.PasteText("a,b\n").Error);
            inner.append(session.LoadFiles({path}, true).front().Error);
            EXPECT_TRUE(session.IsLoading());
        }
        return true;
    };
    // The refused inner loads leave the outer load to finish with all 3000 rows.
    EXPECT_EQ(session.LoadFile(path, tryAnother).Count, 3000);
    EXPECT_EQ(inner, QList<TLoadError>(4, TLoadError::Busy));
    EXPECT_FALSE(session.IsLoading());
}

TEST_F(Session, ObserversHearOfLoadsAndRowChanges) {
    RecordingObserver observer;
    session.AddObserver(&observer);
    session.LoadFile(Write("a.csv", kStatement));
    EXPECT_EQ(observer.Loading, QList<bool>({true, false}));
    EXPECT_GT(observer.Resets, 0);
    // Unticking rows 1 and 0 gives one change spanning 0 to 1, then reversing row 1 gives 1 to 1.
    session.SetRowsChecked({1, 0}, false);
    session.ReverseAmount(1);
    EXPECT_EQ(observer.Changed, (QList<std::pair<qsizetype, qsizetype>>{{0, 1}, {1, 1}}));
    session.SetListOptions({true, false, true});
    EXPECT_EQ(observer.Options, 1);
    session.RemoveObserver(&observer);
    // Once removed, the observer's count stays at 1 through ClearListView.
    session.ClearListView();
    EXPECT_EQ(observer.Options, 1);
}

// Unticked rows stay unticked when the payee options change; only a load or
// reload ticks every row again. Otherwise rows the user unticked are exported.
TEST_F(Session, ListOptionsKeepTheTicks) {
    session.LoadFile(Write("a.csv", kStatement));
    session.SetRowsChecked({0}, false);
    session.SetListOptions({true, true, false});
    EXPECT_FALSE(session.List().Rows().front().Checked);
    EXPECT_EQ(session.List().Rows().front().Transaction->Memo(), ""); // switched: no memo
    session.ReloadCSVFile();
    EXPECT_TRUE(session.List().Rows().front().Checked);
}

// A reload converts every file of the list again, not only the last one.
TEST_F(Session, AReloadConvertsEveryFileOfTheList) {
    session.LoadFiles({Write("a.csv", kStatement),
                       Write("b.csv", "Date,Description,Amount\n03/05/2024,FEE,-2.00\n")},
                      true);
    EXPECT_EQ(Amounts(), QList<double>({-10, 100, -2}));
    session.Options.ChargesPositive = true;
    // All three rows are converted again with the new sign option; the last label stays that of
    // b.csv.
    EXPECT_EQ(session.Reload().Count, 3);
    EXPECT_EQ(Amounts(), QList<double>({10, -100, 2}));
    EXPECT_EQ(session.LastLabel(), "b.csv");
    EXPECT_EQ(session.LoadList(), QStringList({"2", "3"}));
}

TEST_F(Session, AProfileWhoseFileIsGoneCountsAsAuto) {
    const QString profile = ProfileFilePath(session.ProfilesFolder(), "Gone");
    QFile f(profile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DATE=Date\r\nAMOUNT=Amount\r\nDESCRIPTION=Description\r\nHASHEADER=1\r\n"
            "STARTLINE=1\r\nFIELDSEPARATOR=,\r\n");
    f.close();
    ASSERT_TRUE(session.SelectProfile("Gone"));
    EXPECT_EQ(session.CurrentProfileName(), "Gone");
    // Once the profile's file is deleted, the current name reads empty and the next load
    // recognises the semicolon-separated file on its own.
    QFile::remove(profile);
    EXPECT_TRUE(session.CurrentProfileName().isEmpty());
    EXPECT_EQ(session.LoadFile(Write("semi.csv", "Datum;Text;Betrag\n01.03.2024;A;-1,50\n")).Count,
              1);
    EXPECT_EQ(session.Config().CFieldSeparator, u';'); // recognised, not the old mapping
}

TEST_F(Session, AChosenFieldSeparatorOverridesDetection) {
    const QString path = Write("mixed.csv", "Date,Description,Amount\n"
                                            "03/01/2024,SHOP; A; B; C,-10.00\n");
    session.Options.FieldSeparator = u';';
    session.LoadFile(path);
    // The chosen ';' is taken into the config although the header is comma-separated.
    EXPECT_EQ(session.Config().CFieldSeparator, u';');
    session.Options.FieldSeparator = QChar(); // "Auto Detect"
    EXPECT_EQ(session.Reload().Count, 1);
    // Back on detection, commas are found and the whole description, semicolons included, reads as
    // the memo.
    EXPECT_EQ(session.Config().CFieldSeparator, u',');
    EXPECT_EQ(session.List().Transactions().first()->RawMemo(), "SHOP; A; B; C");
}
