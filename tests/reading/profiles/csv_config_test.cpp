/*
 * Tests the mapping profile held in TCSVConfig: the defaults ClearCSVConfig sets,
 * ResetCSVConfigColumns, the column role table in which every text member must appear once, the
 * KEY=value lines that ReadCSVConfig and WriteCSVConfig exchange, the byte encoding of those
 * lines, and saving and loading files. kTextMembers lists the text members as member pointers, so
 * the tests can fill and compare each of them in a loop and can check the role table against them.
 * Round trips go write, encode, decode, read, and then compare with SameProfile, whose failure
 * message names the differing profile keys.
 */
#include "reading/dates/date_helper.h"
#include "reading/profiles/column_roles.h"
#include "reading/profiles/csv_config.h"
#include "reading/profiles/csv_config_file.h"

#include "support/profile_compare.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace ledgrin;
using ledgrin::test::SameProfile;

namespace {

using Column = QString TCSVConfig::*;

// Every text member, each given a value of its own by fillAll.
const Column kTextMembers[] = {
    &TCSVConfig::DateField,
    &TCSVConfig::MemoField,
    &TCSVConfig::CheckField,
    &TCSVConfig::AmountField,
    &TCSVConfig::AmountInField,
    &TCSVConfig::AmountOutField,
    &TCSVConfig::ReferenceField,
    &TCSVConfig::Reference2Field,
    &TCSVConfig::AccountField,
    &TCSVConfig::AccountIDField,
    &TCSVConfig::AccountTypeField,
    &TCSVConfig::AddressField,
    &TCSVConfig::CategoryField,
    &TCSVConfig::TagField,
    &TCSVConfig::ClassField,
    &TCSVConfig::IIFTypeField,
    &TCSVConfig::Memo2Field,
    &TCSVConfig::ClearedField,
    &TCSVConfig::ReimbursedField,
    &TCSVConfig::InvestmentActionField,
    &TCSVConfig::SecurityNameField,
    &TCSVConfig::PriceField,
    &TCSVConfig::QuantityField,
    &TCSVConfig::CommissionField,
    &TCSVConfig::AmountTransferredField,
    &TCSVConfig::CurrencyField,
    &TCSVConfig::BankIDField,
    &TCSVConfig::ColumnTypeField,
    &TCSVConfig::Split1Field,
    &TCSVConfig::Split2Field,
    &TCSVConfig::Split3Field,
    &TCSVConfig::Split4Field,
    &TCSVConfig::Split5Field,
    &TCSVConfig::Split6Field,
    &TCSVConfig::Split7Field,
    &TCSVConfig::Split8Field,
    &TCSVConfig::BalanceField,
    &TCSVConfig::NameField,
    &TCSVConfig::NameTypeField,
    &TCSVConfig::EntryField,
    &TCSVConfig::AdjustmentField,
    &TCSVConfig::BillableField,
    &TCSVConfig::DescriptionField,
    &TCSVConfig::NotesField,
    &TCSVConfig::OutputAccountQIFType,
    &TCSVConfig::OutputAccountOFXType,
    &TCSVConfig::OutputAccountName,
    &TCSVConfig::OutputAccountID,
    &TCSVConfig::OutputCurrency,
    &TCSVConfig::ParentAccountNameField,
    &TCSVConfig::ParentAccountIDField,
    &TCSVConfig::ParentAccountTypeField,
    &TCSVConfig::ParentClassField,
    &TCSVConfig::InvItemFIeld,
    &TCSVConfig::TickerField,
};

// Gives each text member a different number, a leading space and a non-ASCII letter, so a mixed-up
// pair, a trimmed value or a letter lost in encoding shows up in a comparison; the three other
// stored settings are moved off their defaults as well.
TCSVConfig fillAll() {
    TCSVConfig config;
    ClearCSVConfig(config);
    int n = 0;
    for (Column member : kTextMembers)
        config.*member = QStringLiteral(" Column %1 é").arg(++n);
    config.CHasHeader = false;
    config.StartLine = 7;
    config.CFieldSeparator = u';';
    return config;
}

// DateField starts as "stale" so a test can see that reading replaces the whole record: every case
// below expects the defaults for each key its lines leave out.
TCSVConfig read(const QStringList& lines) {
    TCSVConfig config;
    config.DateField = "stale";
    ReadCSVConfig(lines, config);
    return config;
}

TCSVConfig defaults() {
    TCSVConfig config;
    ClearCSVConfig(config);
    return config;
}

} // namespace

TEST(CSVConfig, DefaultsAndResets) {
    const TCSVConfig config = defaults();
    EXPECT_TRUE(config.CHasHeader);
    EXPECT_EQ(config.StartLine, 1);
    EXPECT_EQ(config.CFieldSeparator, QChar(u','));
    EXPECT_FALSE(config.ReadyWithoutReview);
    for (Column member : kTextMembers)
        EXPECT_TRUE((config.*member).isEmpty());

    // No date format: a profile file stores none, and the load that reads with
    // the profile gives it the order it reads in.
    EXPECT_EQ(defaults().CDateFormat, "");
    EXPECT_EQ(read({"DATE=x"}).CDateFormat, "");

    // A filled record with a date format and the review flag set: the reset must clear every text
    // member and the review flag but keep the header, start line, separator and date format.
    TCSVConfig source = fillAll();
    source.CDateFormat = "d/m/y";
    source.ReadyWithoutReview = true;
    TCSVConfig target = source;
    ResetCSVConfigColumns(source, target);
    TCSVConfig expected = defaults();
    expected.CHasHeader = false;
    expected.StartLine = 7;
    expected.CFieldSeparator = u';';
    expected.CDateFormat = "d/m/y";
    EXPECT_TRUE(SameProfile(target, expected));
    ResetCSVConfigColumns(target, target); // source and target the same record
    EXPECT_TRUE(SameProfile(target, expected));
}

// The role table is the one list of a mapping's fields: the profile reader
// and writer and recognition loop over it, so a field it misses is never
// stored or read again.
TEST(ColumnRoles, TheTableHoldsEveryTextFieldOnce) {
    // There are 55 text members, so there must be 55 rows; together with the loop below this rules
    // out both a missing member and a doubled one.
    EXPECT_EQ(ColumnRoles().size(), std::size(kTextMembers));
    for (Column member : kTextMembers) {
        int rows = 0;
        for (const TColumnRoleRow& row : ColumnRoles())
            rows += row.Field == member ? 1 : 0;
        EXPECT_EQ(rows, 1) << "a text field of TCSVConfig has " << rows << " rows";
    }
    QSet<QString> keys;
    for (const TColumnRoleRow& row : ColumnRoles()) {
        // Profile keys must be unique, and looking a row up by its role must return the address of
        // that very row in the table.
        SCOPED_TRACE(row.ProfileKey);
        EXPECT_FALSE(keys.contains(QLatin1String(row.ProfileKey)));
        keys.insert(QLatin1String(row.ProfileKey));
        EXPECT_EQ(&ColumnRoleRow(row.Role), &row);
    }
    // the output values name no column: recognition never sees them
    EXPECT_EQ(RolesInRecognitionOrder().size(), ColumnRoles().size() - 5);
    EXPECT_EQ(RolesInRecognitionOrder().front(), TColumnRole::Date);
    EXPECT_EQ(RolesInRecognitionOrder().back(), TColumnRole::Ticker);
}

// SameProfile reports differences by profile key: a changed column shows both values, a changed
// separator shows the new one, and a key whose values agree, such as MEMO, is not mentioned.
TEST(ColumnRoles, ProfileComparisonNamesWhatDiffers) {
    TCSVConfig expected = defaults();
    expected.DateField = "Date";
    TCSVConfig actual = expected;
    EXPECT_TRUE(SameProfile(actual, expected));
    actual.DateField = "Datum";
    actual.CFieldSeparator = u';';
    const testing::AssertionResult result = SameProfile(actual, expected);
    EXPECT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("DATE: \"Datum\" where \"Date\" was expected"), std::string::npos)
        << message;
    EXPECT_NE(message.find("FIELDSEPARATOR: \";\""), std::string::npos) << message;
    EXPECT_EQ(message.find("MEMO"), std::string::npos) << message;
}

// Names are appended in recognition order, not in the order they were set: DateField is set last
// yet comes first, right after whatever the list already held.
TEST(CSVConfig, MappedColumnNamesInRecognitionOrder) {
    TCSVConfig config = defaults();
    config.TickerField = "Ticker";
    config.NotesField = "Notes";
    // DescriptionField and NotesField map the same column, and the result keeps both entries
    // rather than merging them.
    config.DescriptionField = "Notes";
    config.Split1Field = "S1";
    config.ColumnTypeField = "DC";
    config.Memo2Field = "Memo 2";
    config.DateField = "Date";
    // An output value is never reported as a column, and empty members add nothing.
    config.OutputAccountName = "not a column";
    QStringList names{"kept"};
    GetMappedColumnNames(config, names);
    EXPECT_EQ(names,
              QStringList({"kept", "Date", "Memo 2", "DC", "S1", "Notes", "Notes", "Ticker"}));

    names.clear();
    GetMappedColumnNames(fillAll(), names);
    EXPECT_EQ(names.size(), 50); // every column reference, none of the five output values
}

TEST(CSVConfig, ReadsProfileLines) {
    struct Case {
        const char* name;
        QStringList lines;
        std::function<void(TCSVConfig&)> expect; // changes from the defaults
    };
    // Rules these cases pin down: keys match ignoring case; a missing HASHEADER, or any value but
    // 1, means no header; the first line for a key wins; values keep their blanks and split only
    // at the first '='; lines without '=', or with an unknown or empty key, are skipped; PAYEE
    // fills NameField only when NAME is absent or empty; the separator is the first character of
    // its value; and a start line that is zero, negative, not a number or beyond int range keeps
    // 1.
    const Case cases[] = {
        {"three columns, no header key",
         {"DATE=Posted", "AMOUNT=Amount", "MEMO=Description"},
         [](TCSVConfig& c) {
             c.DateField = "Posted";
             c.AmountField = "Amount";
             c.MemoField = "Description";
             c.CHasHeader = false;
         }},
        {"lower-case keys",
         {"date=Posted", "HasHeader=1"},
         [](TCSVConfig& c) { c.DateField = "Posted"; }},
        {"first line wins, values untrimmed, junk ignored",
         {"DATE= Posted ", "DATE=Other", "no equals sign", "UNKNOWN=x", "=x", "HASHEADER=1",
          "MEMO=a=b"},
         [](TCSVConfig& c) {
             c.DateField = " Posted ";
             c.MemoField = "a=b";
         }},
        {"payee stands in for name",
         {"PAYEE=Merchant", "HASHEADER=1"},
         [](TCSVConfig& c) { c.NameField = "Merchant"; }},
        {"name wins over payee",
         {"PAYEE=Merchant", "NAME=Payee", "HASHEADER=1"},
         [](TCSVConfig& c) { c.NameField = "Payee"; }},
        {"empty name gives way to payee",
         {"NAME=", "PAYEE=Merchant", "HASHEADER=1"},
         [](TCSVConfig& c) { c.NameField = "Merchant"; }},
        {"same column in and out",
         {"IN=Amount", "OUT=Amount", "HASHEADER=1"},
         [](TCSVConfig& c) { c.AmountInField = c.AmountOutField = "Amount"; }},
        {"header only for 1", {"HASHEADER=true"}, [](TCSVConfig& c) { c.CHasHeader = false; }},
        {"separator is the first character",
         {"FIELDSEPARATOR=;,", "HASHEADER=1"},
         [](TCSVConfig& c) { c.CFieldSeparator = u';'; }},
        {"tab separator",
         {"FIELDSEPARATOR=\t", "HASHEADER=1"},
         [](TCSVConfig& c) { c.CFieldSeparator = u'\t'; }},
        {"empty separator keeps the default",
         {"FIELDSEPARATOR=", "HASHEADER=1"},
         [](TCSVConfig&) {}},
        {"start line", {"STARTLINE=12", "HASHEADER=1"}, [](TCSVConfig& c) { c.StartLine = 12; }},
        {"start line 0", {"STARTLINE=0", "HASHEADER=1"}, [](TCSVConfig&) {}},
        {"start line abc", {"STARTLINE=abc", "HASHEADER=1"}, [](TCSVConfig&) {}},
        {"start line negative", {"STARTLINE=-4", "HASHEADER=1"}, [](TCSVConfig&) {}},
        {"start line too big", {"STARTLINE=99999999999", "HASHEADER=1"}, [](TCSVConfig&) {}},
        {"empty file", {}, [](TCSVConfig& c) { c.CHasHeader = false; }},
    };
    // Each case starts from the defaults and applies only its own edits, so anything else the
    // reader changes fails the comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCSVConfig expected = defaults();
        c.expect(expected);
        const TCSVConfig got = read(c.lines);
        EXPECT_TRUE(SameProfile(got, expected));
        EXPECT_EQ(got.DateField, expected.DateField);
        EXPECT_EQ(got.NameField, expected.NameField);
        EXPECT_EQ(got.StartLine, expected.StartLine);
        EXPECT_EQ(got.CHasHeader, expected.CHasHeader);
        EXPECT_EQ(got.CFieldSeparator, expected.CFieldSeparator);
    }
}

// Keys come in table order whatever order the members were set in; only non-empty text members are
// written, while HASHEADER, STARTLINE and FIELDSEPARATOR always are; and the list's old content is
// replaced.
TEST(CSVConfig, WritesKeysInOrder) {
    TCSVConfig config = defaults();
    config.TickerField = "Ticker";
    config.BalanceField = "Balance";
    config.DateField = "Posted";
    config.AmountInField = "Amount";
    config.AmountOutField = "Amount";
    config.OutputCurrency = "EUR";
    config.CFieldSeparator = u'\t';
    config.StartLine = 3;
    config.CDateFormat = "d/m/y";        // never stored
    config.ReadyWithoutReview = true;    // never stored
    config.MemoField = "Memo\r\nsecond"; // a line break would split the line
    QStringList lines{"old"};
    WriteCSVConfig(config, lines);
    // CR and LF each become one space, which gives the two spaces in MEMO; the tab separator is
    // written as it is.
    EXPECT_EQ(lines, QStringList({"DATE=Posted", "MEMO=Memo  second", "IN=Amount", "OUT=Amount",
                                  "BALANCE=Balance", "HASHEADER=1", "STARTLINE=3",
                                  "FIELDSEPARATOR=\t", "OUTPUTCURRENCY=EUR", "TICKER=Ticker"}));

    lines.clear();
    WriteCSVConfig(fillAll(), lines);
    // The 55 text members plus the three settings that are always written.
    ASSERT_EQ(lines.size(), 58);
    const QStringList keys = {"DATE",
                              "MEMO",
                              "CHECK",
                              "AMOUNT",
                              "IN",
                              "OUT",
                              "NAME",
                              "REFERENCE",
                              "REFERENCE2",
                              "ACCOUNT",
                              "ACCOUNTID",
                              "ACCOUNTTYPE",
                              "ADDRESS",
                              "CATEGORY",
                              "TAGS",
                              "CLASS",
                              "IIFTYPE",
                              "MEMO2",
                              "CLEAR",
                              "REIMBURSE",
                              "INVESTMENTACTION",
                              "SECURITYNAME",
                              "PRICE",
                              "QUANTITY",
                              "COMMISSION",
                              "AMOUNTTRANSFERRED",
                              "CURRENCY",
                              "BANKID",
                              "COLUMNTYPE",
                              "SPLIT1",
                              "SPLIT2",
                              "SPLIT3",
                              "SPLIT4",
                              "SPLIT5",
                              "SPLIT6",
                              "SPLIT7",
                              "SPLIT8",
                              "BALANCE",
                              "HASHEADER",
                              "STARTLINE",
                              "FIELDSEPARATOR",
                              "OUTPUTACCOUNTQIFTYPE",
                              "OUTPUTACCOUNTOFXTYPE",
                              "OUTPUTACCOUNTNAME",
                              "OUTPUTACCOUNTID",
                              "OUTPUTCURRENCY",
                              "NAMETYPE",
                              "ENTRY",
                              "BILLABLE",
                              "DESCRIPTION",
                              "NOTES",
                              "ADJUSTMENT",
                              "PARENTACCOUNTNAME",
                              "PARENTACCOUNTID",
                              "PARENTACCOUNTTYPE",
                              "PARENTCLASS",
                              "INVITEM",
                              "TICKER"};
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_EQ(lines[i].section(u'=', 0, 0), keys[i]);
    // The three settings sit right after BALANCE, and a false header is written as 0.
    EXPECT_EQ(lines[38], "HASHEADER=0");
    EXPECT_EQ(lines[39], "STARTLINE=7");
    EXPECT_EQ(lines[40], "FIELDSEPARATOR=;");
}

// Each separator is written and read back through the file encoding; '|' also turns the header off
// so that HASHEADER=0 is read back too, and the comma case checks a separator equal to the
// default.
TEST(CSVConfig, RoundTripsEveryStoredField) {
    for (QChar separator : {QChar(u';'), QChar(u'\t'), QChar(u'|'), QChar(u',')}) {
        SCOPED_TRACE(int(separator.unicode()));
        TCSVConfig config = fillAll();
        config.CFieldSeparator = separator;
        config.CHasHeader = separator != u'|';
        config.ReadyWithoutReview = true;
        config.CDateFormat = "y/m/d";
        QStringList lines;
        WriteCSVConfig(config, lines);
        const TCSVConfig back = read(DecodeCSVConfigFile(EncodeCSVConfigFile(lines)));
        TCSVConfig expected = config;
        // The review flag and the date format are never stored, so they come back as a fresh
        // record has them.
        expected.ReadyWithoutReview = false;
        expected.CDateFormat = defaults().CDateFormat;
        EXPECT_TRUE(SameProfile(back, expected));
        for (Column member : kTextMembers)
            EXPECT_EQ(back.*member, config.*member);
    }
}

// Encoding uses Windows-1252 when every character fits and the bytes would not read back as UTF-8,
// and marked UTF-8 otherwise; decoding follows a byte-order mark when there is one, otherwise
// reads the bytes as UTF-8 only if they all form valid UTF-8, and falls back to Windows-1252.
TEST(CSVConfig, FileBytes) {
    // Windows-1252 with CR LF, no byte-order mark.
    EXPECT_EQ(EncodeCSVConfigFile({"DATE=Buchungsdatum", "MEMO=Libellé", "FIELDSEPARATOR=\t"}),
              QByteArray("DATE=Buchungsdatum\r\nMEMO=Libell\xE9\r\nFIELDSEPARATOR=\t\r\n"));
    // Names Windows-1252 cannot hold are kept by writing UTF-8 with its mark instead.
    EXPECT_EQ(EncodeCSVConfigFile({QString::fromUtf8("DATE=日付")}),
              QByteArray("\xEF\xBB\xBF"
                         "DATE=\xE6\x97\xA5\xE4\xBB\x98\r\n"));
    // An empty list encodes to no bytes, not to a lone mark or line end.
    EXPECT_EQ(EncodeCSVConfigFile({}), QByteArray());
    // Names whose Windows-1252 bytes would read back as UTF-8 are written as marked
    // UTF-8 too, so they come back as they were.
    for (const QString& name : {QString::fromUtf8("MEMO=Ã©t"), QString::fromUtf8("ï»¿DATE=x")}) {
        // For example, "Ã©" in Windows-1252 is the bytes C3 A9, which is é in UTF-8, and "ï»¿" is
        // EF BB BF, the UTF-8 mark itself; either would come back changed if written unmarked.
        const QByteArray bytes = EncodeCSVConfigFile({name});
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << bytes.toHex().constData();
        EXPECT_EQ(DecodeCSVConfigFile(bytes), QStringList{name});
    }

    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    // The UTF-16 cases pass an explicit length because their bytes hold zeros that would end a
    // plain C string. The "half like utf-8" case stays Windows-1252 as a whole because the lone E9
    // is not valid UTF-8, even though C3 A9 is. Each of LF, CR and CR LF ends a line, an empty
    // line in between is kept, a last line without an end is kept, and empty bytes give no lines.
    const Case cases[] = {
        {"windows-1252",
         "DATE=Libell\xE9\r\nMEMO=x\r\n",
         {QString::fromUtf8("DATE=Libellé"), "MEMO=x"}},
        {"utf-8 mark",
         "\xEF\xBB\xBF"
         "DATE=Libell\xC3\xA9\r\n",
         {QString::fromUtf8("DATE=Libellé")}},
        {"utf-16le mark",
         QByteArray("\xFF\xFE"
                    "D\0=\0\xE5\x65\r\0\n\0",
                    12),
         {QString::fromUtf8("D=日")}},
        {"utf-16be mark", QByteArray("\xFE\xFF\0D\0=\x65\xE5", 8), {QString::fromUtf8("D=日")}},
        // saved by another program as UTF-8 without a mark: read as UTF-8, not
        // as two Windows-1252 letters per accented one
        {"utf-8 without mark",
         "DATE=Buchungstag\r\nMEMO=Verwendungszweck \xC3\xBC\r\n",
         {"DATE=Buchungstag", QString::fromUtf8("MEMO=Verwendungszweck ü")}},
        // bytes that are no valid UTF-8 stay Windows-1252
        {"1252 that looks half like utf-8", "A=\xC3\xA9\xE9\r\n", {QString::fromUtf8("A=Ã©é")}},
        {"LF and CR line ends", "A=1\nB=2\rC=3\r\n\r\nD=4", {"A=1", "B=2", "C=3", "", "D=4"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeCSVConfigFile(c.bytes), c.lines);
    }
}

// Saving twice to the same path must succeed, so an existing file is replaced; the file name also
// holds a space.
TEST(CSVConfig, SavesAndLoadsFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("My bank.csvmap");
    TCSVConfig config = fillAll();
    QString error;
    ASSERT_TRUE(SaveCSVConfigFile(path, config, &error)) << error.toStdString();
    ASSERT_TRUE(SaveCSVConfigFile(path, config, &error)) << error.toStdString(); // replaces
    TCSVConfig loaded;
    ASSERT_TRUE(LoadCSVConfigFile(path, loaded));
    EXPECT_TRUE(SameProfile(loaded, config));

    EXPECT_FALSE(LoadCSVConfigFile(dir.filePath("missing.csvmap"), loaded));
    // loaded held the full profile before, so a failed load still leaves the record at its
    // defaults rather than at what it held.
    EXPECT_TRUE(SameProfile(loaded, defaults()));
    // Saving into a folder that does not exist fails and fills the error text.
    EXPECT_FALSE(SaveCSVConfigFile(dir.filePath("no/such/folder/x.csvmap"), config, &error));
    EXPECT_FALSE(error.isEmpty());
}
