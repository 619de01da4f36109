// Hostile and heavy inputs, run through the built program under a CPU-time and
// address-space limit far above what an ordinary conversion needs. Every row
// must end on its own: exit 1 with a message, or exit 0 with the right rows.
//
// Rows named "Shared..." read ../shared/hostile and are skipped without it.
// Rows marked Pending wait for a reader fix made elsewhere: set the flag to
// Ready once that fix is in.

#include "support/ofx_check.h"
#include "support/run_ledgrin.h"
#include "support/test_env.h"
#include "support/xlsx_builder.h"
#include "support/zip_builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace ledgrin::test;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The program under test is built like this test: unoptimised, it takes minutes
// where the limits allow seconds.
#if defined(NDEBUG)
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

// Far above normal (an ordinary statement takes well under a second and 100 MB).
// A sanitized build runs slower and reserves terabytes of address space for
// its shadow memory, so it gets more time and no address-space limit.
TRunLimits HostileLimits() {
    TRunLimits limits;
    limits.CpuSeconds = kSanitized ? 60 : 20;
    limits.AddressSpaceBytes = kSanitized ? 0 : qint64(2) * 1024 * 1024 * 1024;
    return limits;
}

// Where a row puts its files.
struct TPlace {
    QDir work;          // input files
    QString configHome; // XDG_CONFIG_HOME of the run
};

enum class TOutcome {
    Rows,    // exit 0, an OFX file with exactly Rows transactions
    Refused, // exit 1, Message on standard error
    Ends,    // either of the two (damaged files whose right rows nobody knows)
};
enum class TStatus {
    Ready,
    Pending,     // waits for a reader fix made elsewhere
    ReleaseOnly, // minutes under a sanitizer; its smaller sibling runs there
};

struct THostileRow {
    const char* Name;
    // Writes the inputs; returns the arguments that come before the output file
    // (an empty list: the row cannot be made here, e.g. without ../shared).
    std::function<QStringList(const TPlace&)> Make;
    TOutcome Outcome;
    int Rows = 0;
    const char* Message = ""; // part of standard error (for Rows: a warning, or empty)
    TStatus Status = TStatus::Ready;
};

// --- statements ---------------------------------------------------------------

QByteArray Statement(int rows, const QByteArray& memo = "SHOP") {
    QByteArray text = "Date,Description,Amount\r\n";
    for (int i = 0; i < rows; ++i)
        text += "03/" + QByteArray::number(1 + i % 28).rightJustified(2, '0') + "/2024," + memo +
                " " + QByteArray::number(i) + ",-" + QByteArray::number(i + 1) + ".50\r\n";
    return text;
}

QString Put(const TPlace& p, const QString& name, const QByteArray& bytes) {
    return WriteFile(p.work.path(), name, bytes);
}

// One line of `bytes` bytes: cells "x0,x1,..." and no line end.
QByteArray OneLine(qsizetype bytes) {
    QByteArray line;
    line.reserve(bytes + 16);
    for (int i = 0; line.size() < bytes; ++i)
        line += 'x' + QByteArray::number(i) + ',';
    line.truncate(bytes);
    return line;
}

QByteArray Utf16Le(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

QString Shared(const TPlace&, const char* name) {
    const QString dir = sharedDir();
    if (dir.isEmpty())
        return QString();
    const QString path = dir + QStringLiteral("/hostile/") + QLatin1String(name);
    return QFileInfo(path).isFile() ? path : QString();
}

std::function<QStringList(const TPlace&)> SharedFile(const char* name) {
    return [name](const TPlace& p) {
        const QString path = Shared(p, name);
        return path.isEmpty() ? QStringList() : QStringList{path};
    };
}

void PutSettings(const TPlace& p, const QByteArray& bytes) {
    QDir().mkpath(SettingsFolder(p.configHome));
    WriteFile(SettingsFolder(p.configHome), QStringLiteral("Ledgrin.ini"), bytes);
}

QString PutProfile(const TPlace& p, const QString& name, const QByteArray& bytes) {
    const QString folder = SettingsFolder(p.configHome) + QStringLiteral("/CSV Mappings");
    QDir().mkpath(folder);
    return WriteFile(folder, name + QStringLiteral(".csvmap"), bytes);
}

const QByteArray kProfile = "DATE=Date\r\nMEMO=Description\r\nAMOUNT=Amount\r\nHASHEADER=1\r\n"
                            "STARTLINE=1\r\nFIELDSEPARATOR=,\r\n";

// --- workbooks ----------------------------------------------------------------

QByteArray InlineRow(int row, const QByteArray& a, const QByteArray& b, const QByteArray& c) {
    const QByteArray r = QByteArray::number(row);
    const auto cell = [&](const char* column, const QByteArray& text) {
        return "<c r=\"" + QByteArray(column) + r + "\" t=\"inlineStr\"><is><t>" + text +
               "</t></is></c>";
    };
    return "<row r=\"" + r + "\">" + cell("A", a) + cell("B", b) + cell("C", c) + "</row>";
}

QByteArray SmallSheetRows() {
    return InlineRow(1, "Date", "Description", "Amount") +
           InlineRow(2, "03/01/2024", "SHOP", "-1.50") + InlineRow(3, "03/02/2024", "PAY", "20.00");
}

// One cell whose text sits inside `depth` nested elements.
QByteArray DeepSheet(int depth) {
    QByteArray open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<r>";
        close += "</r>";
    }
    return SheetXml(SmallSheetRows() + "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is>" + open +
                    "<t>x</t>" + close + "</is></c></row>");
}

// A small sheet with a shared-strings part of `count` strings.
QByteArray ManySharedStrings(int count) {
    XlsxParts parts;
    parts.sheet = SheetXml(SmallSheetRows());
    QByteArray strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    strings.reserve(count * 16 + 256);
    for (int i = 0; i < count; ++i)
        strings += "<si><t>s</t></si>";
    strings += "</sst>";
    parts.sharedStrings = strings;
    return BuildXlsx(parts, 1);
}

// A workbook with `count` more (empty, stored) entries in its archive.
QByteArray ManyZipEntries(int count) {
    ZipBuilder zip;
    XlsxParts parts;
    parts.sheet = SheetXml(SmallSheetRows());
    AddXlsxParts(zip, parts);
    for (int i = 0; i < count; ++i)
        zip.Add("e/" + QByteArray::number(i), QByteArray(), false);
    return zip.Build();
}

// --- the table ----------------------------------------------------------------

const THostileRow kRows[] = {
    // Text statements.
    {"NulBytes",
     [](const TPlace& p) {
         return QStringList{Put(p, "nul.csv",
                                "Date,Description,Amount\r\n03/01/2024,SH" + QByteArray(64, '\0') +
                                    "OP,-1.50\r\n")};
     },
     TOutcome::Refused, 0, "not a text file"},
    {"Utf16LoneSurrogates",
     [](const TPlace& p) {
         QString text = QString::fromLatin1(Statement(3));
         text.replace(QStringLiteral("SHOP 0"), QStringLiteral("SHOP ") + QChar(0xD800));
         text.replace(QStringLiteral("SHOP 2"), QChar(0xDC00) + QStringLiteral(" SHOP"));
         return QStringList{Put(p, "utf16.csv", Utf16Le(text))};
     },
     TOutcome::Rows, 3},
    {"SingleLineOf10MB",
     [](const TPlace& p) { return QStringList{Put(p, "line.csv", OneLine(10 << 20))}; },
     TOutcome::Refused, 0, "could not find any transactions"},
    {"SingleLineOf200MB",
     [](const TPlace& p) { return QStringList{Put(p, "line.csv", OneLine(200 << 20))}; },
     TOutcome::Refused, 0, "could not find any transactions", TStatus::ReleaseOnly},
    {"HeaderOf200000Columns",
     [](const TPlace& p) {
         QByteArray text = Statement(20);
         const qsizetype lineEnd = text.indexOf('\r');
         text.insert(lineEnd, OneLine(2 << 20).prepend(','));
         return QStringList{Put(p, "wide.csv", text)};
     },
     TOutcome::Rows, 20},
    {"RowsWithMemosOf1MB",
     [](const TPlace& p) {
         return QStringList{Put(p, "long.csv", Statement(10, QByteArray(1 << 20, 'M')))};
     },
     TOutcome::Rows, 10},

    // Settings and profiles.
    {"SettingsWith111000Sections",
     [](const TPlace& p) {
         QByteArray ini = "[main]\ninstalled=45000\n";
         for (int i = 0; i < 111'000; ++i)
             ini += "[s" + QByteArray::number(i) + "]\nk=v\n";
         PutSettings(p, ini);
         return QStringList{Put(p, "in.csv", Statement(5))};
     },
     TOutcome::Rows, 5},
    {"SettingsOver32MB",
     [](const TPlace& p) {
         PutSettings(p, "[main]\ninstalled=45000\n;" + QByteArray(33 << 20, 'x') + "\n");
         return QStringList{Put(p, "in.csv", Statement(5))};
     },
     TOutcome::Rows, 5, "settings file cannot be read"},
    {"ProfileOf200MB",
     [](const TPlace& p) {
         PutProfile(p, "Big", kProfile + "NOTES=" + QByteArray(200 << 20, 'n') + "\r\n");
         return QStringList{"Big", Put(p, "in.csv", Statement(5))};
     },
     TOutcome::Refused, 0, "The profile is too large"},
    {"EmptyProfile",
     [](const TPlace& p) {
         PutProfile(p, "Empty", QByteArray());
         return QStringList{"Empty", Put(p, "in.csv", Statement(5))};
     },
     TOutcome::Refused, 0, "The profile holds no column settings"},
    {"BinaryProfile",
     [](const TPlace& p) {
         QByteArray junk(4096, '\0');
         for (int i = 0; i < junk.size(); ++i)
             junk[i] = char((i * 131) & 0xFF);
         PutProfile(p, "Junk", junk);
         return QStringList{"Junk", Put(p, "in.csv", Statement(5))};
     },
     TOutcome::Refused, 0, "The profile is not a text file"},

    // Workbooks and their archives.
    {"XlsxNested1000000Deep",
     [](const TPlace& p) {
         XlsxParts parts;
         parts.sheet = DeepSheet(1'000'000);
         QString path = p.work.filePath("deep.xlsx");
         WriteFile(path, BuildXlsx(parts, 1));
         return QStringList{path};
     },
     TOutcome::Refused},
    {"Xlsx20MillionSharedStrings",
     [](const TPlace& p) {
         QString path = p.work.filePath("strings.xlsx");
         WriteFile(path, ManySharedStrings(20'000'000));
         return QStringList{path};
     },
     TOutcome::Refused},
    {"Xlsx1000000ZipEntries",
     [](const TPlace& p) {
         QString path = p.work.filePath("entries.xlsx");
         WriteFile(path, ManyZipEntries(1'000'000));
         return QStringList{path};
     },
     TOutcome::Ends},

    // The collected hostile files.
    {"SharedXlsx5955RowsOver1MiB", SharedFile("xlsx-5955-rows-over-1MiB.xlsx"), TOutcome::Rows,
     5955},
    {"SharedXlsx400kEscapes", SharedFile("xlsx-400k-escapes.xlsx"), TOutcome::Ends},
    {"SharedXlsFatLoop2MB", SharedFile("xls-fat-loop-2MB.xls"), TOutcome::Refused},
    {"SharedXlsMutatedOverread", SharedFile("xls-mutated-overread.xls"), TOutcome::Ends},
    {"SharedXlsMutatedIconv", SharedFile("xls-mutated-iconv.xls"), TOutcome::Ends},
};

int CountStatementTransactions(const QString& ofx) {
    QFile file(ofx);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return int(file.readAll().count("<STMTTRN>"));
}

class HostileTable : public testing::TestWithParam<THostileRow> {};

// Failures name the row, not its bytes.
[[maybe_unused]] void PrintTo(const THostileRow& row, std::ostream* out) {
    *out << row.Name;
}

} // namespace

TEST_P(HostileTable, EndsWithAMessageOrTheRightRows) {
    const THostileRow& row = GetParam();
    if (row.Status == TStatus::Pending)
        GTEST_SKIP() << "waits for a reader fix made elsewhere; set the row Ready to run it";
    if (row.Status == TStatus::ReleaseOnly && (kSanitized || !kOptimised))
        GTEST_SKIP() << "too slow under a sanitizer or in an unoptimised build";
    QTemporaryDir work, config;
    ASSERT_TRUE(work.isValid() && config.isValid());
    const TPlace place{QDir(work.path()), config.path()};
    QStringList args = row.Make(place);
    if (args.isEmpty())
        GTEST_SKIP() << "the input cannot be made here (no ../shared?)";
    const QString output = work.filePath("out.ofx");
    args << output;

    const TLedgrinRun run =
        RunLedgrinProcess(args, config.path(), work.path(), 180'000, {}, HostileLimits());
    ASSERT_TRUE(run.Finished) << "did not end";
    ASSERT_NE(run.ExitCode, -1) << "killed (a crash, or over its limits):\n"
                                << run.Err.toStdString();
    const bool rowsExpected =
        row.Outcome == TOutcome::Rows || (row.Outcome == TOutcome::Ends && run.ExitCode == 0);
    if (rowsExpected) {
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        if (OfxToolsAvailable())
            EXPECT_TRUE(OfxValidates(output));
        else
            EXPECT_TRUE(OfxdumpAccepts(output));
        if (row.Outcome == TOutcome::Rows) {
            EXPECT_EQ(CountStatementTransactions(output), row.Rows);
        }
    } else {
        ASSERT_EQ(run.ExitCode, 1) << run.Err.toStdString();
        EXPECT_FALSE(run.Err.trimmed().isEmpty()) << "a refusal says why";
    }
    EXPECT_TRUE(run.Err.contains(QLatin1String(row.Message))) << run.Err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, HostileTable, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<THostileRow>& info) {
                             return std::string(info.param.Name);
                         });
