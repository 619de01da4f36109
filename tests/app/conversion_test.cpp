#include "app/conversion.h"

#include "app/session.h"
#include "model/account_registry.h"
#include "model/parsed_transaction.h"
#include "support/ofx_check.h"
#include "support/option_print.h"
#include "support/qt_print.h"
#include "writing/ofx_parser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ledgrin;

TEST(OutputName, ProposedFromTheFileBox) {
    struct Case {
        const char* fileBox;
        const char* proposed;
    };
    const Case cases[] = {
        {"", "file1.ofx"},
        {"/data/bank.csv", "bank.ofx"},
        {"/data/bank.march.csv", "bank.ofx"},
        {"/data/BANK.OFX", "BANK-new.ofx"},
        {"/data/statement", "statement.ofx"},
        {"C:/data/x.y/z.txt", "z.ofx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileBox);
        EXPECT_EQ(ProposedOutputName(QString::fromUtf8(c.fileBox)), QString::fromUtf8(c.proposed));
    }
    EXPECT_EQ(WithOfxExtension("/out/export.qfx"), "/out/export.ofx");
    EXPECT_EQ(WithOfxExtension("/out/export"), "/out/export.ofx");
    EXPECT_EQ(WithOfxExtension("/out.d/export"), "/out.d/export.ofx");
}

namespace {

class NoMessages : public IMessageSink {
public:
    void ShowAppMessage(const TAppMessage& message) override { Texts.append(message.Text); }
    QStringList Texts;
};

class Conversion : public testing::Test {
protected:
    void TearDown() override {
        session.ClearListView();
        DestroyAllAccounts();
    }
    void Load(const QByteArray& csv) {
        QFile f(dir.filePath("in.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv);
        f.close();
        session.LoadSourceFile(f.fileName());
    }
    QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    NoMessages messages;
    TSession session{messages};
};

} // namespace

TEST_F(Conversion, NothingTickedWritesNothing) {
    Load("Date,Description,Amount\n03/01/2024,A,-1.00\n");
    session.List().SetChecked({0}, false);
    EXPECT_FALSE(ConvertSession(session, dir.filePath("out.ofx")));
    EXPECT_FALSE(QFile::exists(dir.filePath("out.ofx")));
    EXPECT_TRUE(messages.Texts.isEmpty());
}

TEST_F(Conversion, WritesTheTickedRowsInDisplayOrderWithThePanelsOptions) {
    Load("Date,Description,Amount\n03/01/2024,A,-3.00\n03/02/2024,B,5.00\n03/03/2024,C,-20.00\n");
    session.List().Sort(TSortKey::Amount, +1);
    session.List().SetChecked({1}, false); // the -3.00 row
    session.Options.Output.Currency = "CAD";
    session.Options.Output.Target = TOFXTarget::YNAB;
    session.Accounts.ChangeAccountID(0, "555");
    ASSERT_TRUE(ConvertSession(session, dir.filePath("export.qfx")));
    const QByteArray ofx = Read(dir.filePath("export.ofx"));
    EXPECT_TRUE(ofx.contains("<CURDEF>CAD"));
    EXPECT_TRUE(ofx.contains("<ACCTID>555"));
    EXPECT_LT(ofx.indexOf("<TRNAMT>-20.00"), ofx.indexOf("<TRNAMT>5.00"));
    EXPECT_FALSE(ofx.contains("<TRNAMT>-3.00"));
    EXPECT_EQ(session.Writer.Options.Target, TOFXTarget::YNAB);
    // the ID the user typed is remembered for the drop-downs
    EXPECT_EQ(session.Accounts.MemorizedAccounts, QStringList({"555"}));
    if (test::OfxToolsAvailable()) {
        EXPECT_TRUE(test::OfxValidates(dir.filePath("export.ofx"), {.LongNames = true}));
    }
}

// Regression: an account whose last transaction left kept that one's date, so
// a list cleared and filled from another file gave a statement spanning the
// first file's dates too.
TEST_F(Conversion, AClearedListLeavesNoDatesToTheNextFile) {
    const char* firstFiles[] = {
        "Date,Description,Amount\n01/15/2020,Before,-1.00\n", // would move DTSTART
        "Date,Description,Amount\n12/20/2025,After,-2.00\n",  // would move DTEND
    };
    for (const char* first : firstFiles) {
        SCOPED_TRACE(first);
        Load(first);
        session.ClearListView();
        Load("Date,Description,Amount\n03/14/2024,A,-3.00\n03/20/2024,B,5.00\n");
        ASSERT_EQ(session.List().CheckedTransactions().size(), 2);
        ASSERT_TRUE(ConvertSession(session, dir.filePath("second.ofx")));
        const QByteArray ofx = Read(dir.filePath("second.ofx"));
        EXPECT_TRUE(ofx.contains("<DTSTART>20240314")) << ofx.constData();
        EXPECT_TRUE(ofx.contains("<DTEND>20240320")) << ofx.constData();
        EXPECT_TRUE(ofx.contains("<DTASOF>20240320")) << ofx.constData();
        if (test::OfxToolsAvailable()) {
            EXPECT_TRUE(test::OfxValidates(dir.filePath("second.ofx")));
        }
        session.ClearListView();
    }
}

TEST_F(Conversion, AFailedSaveSaysSo) {
    Load("Date,Description,Amount\n03/01/2024,A,-3.00\n");
    EXPECT_FALSE(ConvertSession(session, dir.filePath("no/such/folder/out.ofx")));
    EXPECT_EQ(messages.Texts, QStringList({msg::CannotSaveBecause.arg(msg::OutputFolderMissing)}));
    messages.Texts.clear();
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.ofx"));
    EXPECT_FALSE(ConvertSession(session, dir.filePath("taken.ofx")));
    EXPECT_EQ(messages.Texts, QStringList({msg::CannotSaveBecause.arg(msg::OutputIsFolder)}));
}

namespace {

// One conversion on a session of its own: reading and writing options, a file.
struct TConversionCase {
    const char* name;
    const char* csv;
    TInputDateFormat order;
    int year;
    bool parseAsIs;
    QChar separator; // null: detected
    TOFXTarget target;
    const char* firstPosted; // DTPOSTED of the first transaction: the options took effect
};

QByteArray ConvertAlone(const TConversionCase& c, const QTemporaryDir& dir, int run) {
    NoMessages messages;
    TSession session(messages);
    session.Options.InputDateFormat = c.order;
    session.Options.InputDateFormatGiven = true;
    session.Options.Year = c.year;
    session.Options.ParseAsIs = c.parseAsIs;
    session.Options.FieldSeparator = c.separator;
    session.Options.Output.Target = c.target;
    session.Options.Output.DeterministicReference = true;
    session.Writer.Clock = [] { return TClockReading{QDate(2024, 6, 1), QTime(12, 0), 0, true}; };
    const QString input = dir.filePath(QStringLiteral("%1.csv").arg(QString::fromUtf8(c.name)));
    QFile file(input);
    if (!file.exists()) {
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.csv);
        file.close();
    }
    EXPECT_GT(session.LoadFile(input).Count, 0) << c.name;
    const QString output = dir.filePath(QStringLiteral("%1-%2.ofx").arg(c.name).arg(run));
    EXPECT_TRUE(ConvertSession(session, output)) << c.name;
    QFile written(output);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

} // namespace

// Conversions with different date orders, default years, "Parse as is", field
// separators and targets run one after the other in one process, with nothing
// reset in between: each writes the very bytes it writes first thing in the
// process, whichever ran before it. Guards against reading or writing state that
// outlives a load (the recogniser's day/month order and dot rule, the separator
// candidates, the writer's options, the date range of the account the rows share).
TEST(ConversionsInOneProcess, EachWritesWhatItWritesAlone) {
    const TConversionCase cases[] = {
        {"dotted-day-first", "Datum;Text;Betrag\n12.05;Kaffee;-3,50\n13.05;Miete;-500,00\n",
         TInputDateFormat::DayMonthYear, 2019, false, QChar(), TOFXTarget::RegularOFX, "20190512"},
        {"slashed-month-first",
         "Date,Description,Amount\n05/13/2021,Coffee,-3.50\n1.5,Tip,2.00\n05/14/2021,Pay,9.00\n",
         TInputDateFormat::MonthDayYear, 2021, false, QChar(), TOFXTarget::YNAB, "20210513"},
        {"as-is-semicolons", "01/02/2020;Tea;-1.00\n03/02/2020;Cake;-2.00\n",
         TInputDateFormat::DayMonthYear, 2020, true, u';', TOFXTarget::Xero, "20200201"},
        {"year-first-tabs", "Date\tMemo\tAmount\n2022-03-04\tRent\t-700.00\n",
         TInputDateFormat::YearMonthDay, 2022, false, u'\t', TOFXTarget::QBOnline, "20220304"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<QByteArray> first;
    for (const TConversionCase& c : cases)
        first.push_back(ConvertAlone(c, dir, 1));
    // Again in the opposite order: every conversion now follows all the others.
    for (size_t i = std::size(cases); i-- > 0;) {
        const TConversionCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const QByteArray again = ConvertAlone(c, dir, 2);
        EXPECT_EQ(QString::fromUtf8(again), QString::fromUtf8(first[i]));
        EXPECT_TRUE(again.contains(QByteArray("<DTPOSTED>") + c.firstPosted)) << again.constData();
    }
    DestroyAllAccounts();
}
