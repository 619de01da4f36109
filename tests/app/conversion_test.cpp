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

TEST_F(Conversion, AFailedSaveSaysSo) {
    Load("Date,Description,Amount\n03/01/2024,A,-3.00\n");
    EXPECT_FALSE(ConvertSession(session, dir.filePath("no/such/folder/out.ofx")));
    EXPECT_EQ(messages.Texts, QStringList({msg::CannotSaveBecause.arg(msg::OutputFolderMissing)}));
    messages.Texts.clear();
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.ofx"));
    EXPECT_FALSE(ConvertSession(session, dir.filePath("taken.ofx")));
    EXPECT_EQ(messages.Texts, QStringList({msg::CannotSaveBecause.arg(msg::OutputIsFolder)}));
}

