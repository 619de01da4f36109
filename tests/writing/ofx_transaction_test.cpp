// One STMTTRN aggregate: type, amount, check number, name and memo rules,
// references and split parts.
#include "writing/ofx_fixture.h"
#include "writing/ofx_format.h"

#include <QRegularExpression>

#include <limits>
#include <random>

using namespace ledgrin;
using namespace ledgrin::test;
using namespace Qt::StringLiterals;

namespace {

// Each test adds rows through Add on an account from MakeAccount, then calls Write, possibly more
// than once, and reads single STMTTRN blocks back with FirstTransaction and Value; Written keeps
// only the first of them.
class Transaction : public OFXWriterTest {
protected:
    // The element lines of the only transaction written for T.
    QStringList Written() { return FirstTransaction(Write()); }
};

} // namespace

namespace {

// Pieces random texts are made of: plain letters and blanks, markup and
// entities, control characters, letters the Western reduction changes, a
// surrogate pair and lone surrogates.
const QString kTextPieces[] = {u"a"_s,
                               u"Z"_s,
                               u"7"_s,
                               u" "_s,
                               u"   "_s,
                               u"&"_s,
                               u"<"_s,
                               u">"_s,
                               u"<br>"_s,
                               u"<bR>"_s,
                               u"&amp;"_s,
                               u"&lt"_s,
                               u"\t"_s,
                               u"\n"_s,
                               u"\x01"_s,
                               u"\x7f"_s,
                               u"\u0085"_s,
                               u"\u00e9"_s,
                               u"\u017d"_s,
                               u"\u00df"_s,
                               u"\uff21"_s,
                               u"\u3000"_s,
                               u"\uff1c"_s,
                               u"\u20ac"_s,
                               u"\u4e2d"_s,
                               u"\U0001F600"_s,
                               QString(QChar(char16_t(0xD800))),
                               QString(QChar(char16_t(0xDC00))),
                               u"CORNER GROCERY"_s,
                               u"POS PURCHASE 0101 08:37"_s};

// Letters of European statements outside ASCII, which the writer's quick way
// takes: Latin-1 letters and signs, the no-break space, "ÿ" at the top of
// Latin-1, and a few beyond it.
const QString kEuropeanPieces[] = {u"\u00c9"_s, u"\u00d6"_s,    u"\u00fc"_s, u"\u00df"_s,
                                   u"\u00a0"_s, u"\u00d7"_s,    u"\u00ff"_s, u"\u0141"_s,
                                   u"\u20ac"_s, u"CAF\u00c9 "_s};

// What a random text may hold.
enum class TTextKind {
    // Any '<', '>' or '&' drawn here is turned into a blank, so a Plain text holds only the units
    // 32 to 126 and never markup or entity characters.
    Plain,    // printable ASCII other than markup
    // Roughly one piece in five comes from kEuropeanPieces; the rest are drawn as for Plain, so
    // markup characters are still replaced by blanks.
    European, // the same and letters outside ASCII, without markup
    // One piece in three comes from kTextPieces and the others are lowercase a to z. Any is
    // therefore the only kind that reaches controls, entities, markup and lone surrogates.
    Any,      // any of the pieces above
};

// A random text of that kind.
QString RandomText(std::mt19937& random, TTextKind kind) {
    // One text in four is a null QString, so the writer's paths for absent values are covered as
    // often as those for filled ones.
    if (random() % 4 == 0)
        return QString();
    // Mostly short; sometimes past the longest cut (255) or near the shorter ones.
    const int pieces = random() % 5 == 0 ? int(random() % 320) : int(random() % 12);
    // pieces counts pieces, not UTF-16 units. Multi-unit pieces such as "CORNER GROCERY" or the
    // surrogate pair can push a text well past 320 units, and 255-unit cuts are reached through
    // the 320-piece draw.
    QString text;
    for (int i = 0; i < pieces; ++i) {
        // The European check comes first, so a European text mixes its pieces into otherwise plain
        // ASCII.
        if (kind == TTextKind::European && random() % 5 == 0) {
            text += kEuropeanPieces[random() % std::size(kEuropeanPieces)];
        } else if (kind != TTextKind::Any) {
            // 32 plus a value from 0 to 94 gives printable ASCII from the blank through '~'.
            const char16_t c = char16_t(32 + random() % 95);
            text += c == u'<' || c == u'>' || c == u'&' ? u' ' : QChar(c);
        } else {
            // The draw decides whether a multi-character piece or a single letter is appended;
            // both draws use the same generator, so a seed replays the same text.
            text += random() % 3 == 0 ? kTextPieces[random() % std::size(kTextPieces)]
                                      : QString(QChar(char16_t(u'a' + random() % 26)));
        }
    }
    // The result may be empty, blank only, or made only of markup, which are the cases where NAME,
    // MEMO or CHECKNUM lines may be left out.
    return text;
}

// Ordinary amounts have whole cents; one in ten is an edge case for the hand-written number
// formatting.
double RandomAmount(std::mt19937& random) {
    // Both signed zeros, half-cent values whose rounding depends on the direction, 2.675 (which
    // has no exact binary double), -1e16 (beyond the magnitude at which doubles hold every cent),
    // a huge value, NaN and infinity.
    const double special[] = {0.0,
                              -0.0,
                              0.005,
                              -0.005,
                              2.675,
                              -1e16,
                              1e300,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    if (random() % 10 == 0)
        return special[random() % std::size(special)];
    // A whole number of cents from -1000000 to 1000000, divided by 100, gives amounts from
    // -10000.00 to 10000.00; for example 123456 - 1000000 = -876544 gives -8765.44. One in three
    // gets 0.0001 added, a fraction below a cent that formatting must round away.
    return (int(random() % 2000001) - 1000000) / 100.0 + (random() % 3 == 0 ? 0.0001 : 0.0);
}

TDate RandomDate(std::mt19937& random) {
    // One date in twenty is zero or a large negative value rather than a calendar day.
    if (random() % 20 == 0)
        return random() % 2 ? 0.0 : -1e7;
    // Days stop at 28 so every month is valid. One in four adds a time of day in whole seconds, at
    // most 86399/86400 of a day.
    return Day(2000 + int(random() % 30), 1 + int(random() % 12), 1 + int(random() % 28)) +
           (random() % 4 == 0 ? (random() % 86400) / 86400.0 : 0.0);
}

// What one random transaction holds, so that two equal ones can be made.
struct TRandomRow {
    // Drawn from 1 to 8, it indexes the test's nine-slot account array, so slot 0 stays unused.
    quint8 AccountType;
    TDate Date;
    double Amount;
    // Row number from 0 to 99999, written into the check number by targets that build one from the
    // date and the row.
    qint32 Row;
    QString Payee, MappedPayee, Memo, CheckNum, Reference, Reference2;
    QStringList PartCategories; // a split parent when not empty
    // Passed to AddTransaction as its investment flag; true for about one row in eight.
    bool Investment;

    // Every random field is drawn in a fixed order from the one generator, so a seed replays the
    // same rows.
    static TRandomRow Make(std::mt19937& random) {
        TRandomRow row;
        // Half the rows hold only plain texts, as most statements do, and a
        // quarter letters outside ASCII as European ones do.
        const unsigned draw = random() % 4;
        // Draws 0 and 1 give Plain, 2 gives European and 3 gives Any, which makes the halves and
        // quarters of the comment above.
        const TTextKind kind = draw < 2    ? TTextKind::Plain
                               : draw == 2 ? TTextKind::European
                                           : TTextKind::Any;
        // The lambda shadows the free function, so every text of one row uses the same kind; the
        // qualified ::RandomText inside reaches the free function rather than the lambda itself.
        const auto RandomText = [&](std::mt19937& r) { return ::RandomText(r, kind); };
        row.AccountType = quint8(1 + random() % 8);
        row.Date = RandomDate(random);
        row.Amount = RandomAmount(random);
        row.Row = qint32(random() % 100000);
        row.Payee = RandomText(random);
        row.MappedPayee = random() % 4 == 0 ? RandomText(random) : QString();
        // One memo in four starts with the payee, which covers the rule that drops NAME when the
        // memo begins with it (see the DominioContabil test).
        row.Memo = random() % 4 == 0 ? row.Payee + RandomText(random) : RandomText(random);
        row.CheckNum = random() % 3 == 0 ? RandomText(random) : QString();
        row.Reference = random() % 4 == 0 ? RandomText(random) : QString();
        row.Reference2 = random() % 4 == 0 ? RandomText(random) : QString();
        // About one row in 25 becomes a split parent with two parts, whose categories are random
        // texts as well.
        if (random() % 25 == 0)
            row.PartCategories = {RandomText(random), RandomText(random)};
        row.Investment = random() % 8 == 0;
        return row;
    }

    // This is called once per path, because writing can change the transaction it is given: the
    // cleaned check number is stored back, and split parts get a mapped payee and memo. Each path
    // therefore needs its own equal copy.
    TParsedTransaction* Transaction(TParsedAccount* account) const {
        auto* t = new TParsedTransaction(account);
        t->SetDate(Date);
        t->SetAmount(Amount);
        t->SetRow(Row);
        t->SetPayee(Payee);
        // An empty mapped payee is not set, so the transaction keeps whatever it holds by default.
        if (!MappedPayee.isEmpty())
            t->SetMappedPayee(MappedPayee);
        t->SetMemo(Memo);
        t->SetCheckNum(CheckNum);
        t->SetReference(Reference);
        t->SetReference2(Reference2);
        for (qsizetype i = 0; i < PartCategories.size(); ++i) {
            auto* part = new TParsedTransaction();
            part->SetRawCategory(PartCategories[i]);
            // The parts' amounts are taken from the row's amount; for Amount 10 they are 5 and
            // -4.99.
            part->SetSplitAmount(i == 0 ? Amount / 2 : -Amount / 2 + 0.01);
            t->AddSplitTransaction(part);
        }
        return t;
    }

    // Used only in failure messages. std::to_string shows the amount and the date with six
    // decimals.
    std::string Describe() const {
        return QStringList{Payee, MappedPayee, Memo, CheckNum, Reference, Reference2}
                   .join(u" | ")
                   .toStdString() +
               " amount " + std::to_string(Amount) + " date " + std::to_string(Date);
    }
};

} // namespace

// The writer's shortcuts (plain values copied as they are, numbers formatted by
// hand, one buffer) against the plain text steps, on random transactions for
// every target and encoding, with either kind of reference: the same bytes and
// the same check number left on the transaction.
TEST_F(Transaction, WritingAgreesWithThePlainStepsOnRandomTransactions) {
    // A fixed seed makes a failing row reproducible from the trace.
    std::mt19937 random(1517);
    // Each target, each encoding and both reference kinds get a fresh pair of sinks and 150 fresh
    // rows.
    for (int target = 0; target < kOFXTargetCount; ++target) {
        for (int encoding = 0; encoding < kOutputEncodingCount; ++encoding) {
            for (bool deterministic : {false, true}) {
                SCOPED_TRACE(testing::Message() << "target " << target << " encoding " << encoding
                                                << " deterministic " << deterministic);
                TOFXOptions options;
                options.SetOFXVersion(TOFXTarget(target));
                options.SetEncoding(TOutputEncoding(encoding));
                options.SetDeterministicReference(deterministic);
                // Both sinks read the same fixed clock, so time-based FITIDs come out equal on the
                // two paths.
                TOFXLines fast(options, WorkedExampleClock());
                TOFXLines plain(options, WorkedExampleClock());
                TParsedAccount* accounts[9] = {};
                QString lastPayee;
                for (int i = 0; i < 150; ++i) {
                    TRandomRow row = TRandomRow::Make(random);
                    // Rows of one payee share its string, as a loaded list's do.
                    if (random() % 3 == 0)
                        row.Payee = lastPayee;
                    lastPayee = row.Payee;
                    // A reference into the array, so an account created here stays in its slot for
                    // later rows of the same type.
                    TParsedAccount*& account = accounts[row.AccountType];
                    if (account == nullptr)
                        account = MakeAccount(row.AccountType, QString::number(row.AccountType));
                    TParsedTransaction* a = row.Transaction(account);
                    TParsedTransaction* b = row.Transaction(account);
                    // Utf8() grows across rows, so the sizes taken before writing let only this
                    // transaction's bytes be compared.
                    const qsizetype fastStart = fast.Utf8().size();
                    const qsizetype plainStart = plain.Utf8().size();
                    TOFXParser::AddTransaction(fast, a, row.Investment);
                    TOFXParser::AddTransactionReference(plain, b, row.Investment);
                    ASSERT_EQ(QString::fromUtf8(fast.Utf8().sliced(fastStart)),
                              QString::fromUtf8(plain.Utf8().sliced(plainStart)))
                        << row.Describe();
                    // The check number may be cleaned and stored back while writing, so both paths
                    // must leave the same value on their copy.
                    EXPECT_EQ(a->CheckNum(), b->CheckNum()) << row.Describe();
                    // The sinks encode what is not ASCII: both must know it.
                    ASSERT_EQ(fast.PendingIsASCII(), plain.PendingIsASCII()) << row.Describe();
                }
                // Equal bytes could still be split into lines differently; the line counts must
                // agree as well.
                EXPECT_EQ(fast.LineCount(), plain.LineCount());
            }
        }
    }
}

// The cases show the type rules. With a check number, a non-credit-card account gets CHECK unless
// the amount is positive (then CREDIT). Zero counts as DEBIT. Credit cards never get CHECK or
// CHECKNUM. Xero keeps CHECKNUM but not CHECK. A 16-digit number is cut to 12.
TEST_F(Transaction, TypeAndCheckNumber) {
    struct Case {
        quint8 accountType;
        double amount;
        QString checkNum;
        TOFXTarget target;
        const char* type;
        QString checkLine; // null: no CHECKNUM line
    };
    const Case cases[] = {
        {ChequingAccount, -10, "", TOFXTarget::RegularOFX, "DEBIT", {}},
        {ChequingAccount, 0, "", TOFXTarget::RegularOFX, "DEBIT", {}},
        {ChequingAccount, 0, "101", TOFXTarget::RegularOFX, "CHECK", "101"},
        {ChequingAccount, -10, "1234567890123456", TOFXTarget::RegularOFX, "CHECK", "123456789012"},
        {ChequingAccount, 25, "101", TOFXTarget::RegularOFX, "CREDIT", "101"},
        {ChequingAccount, -10, "A-17", TOFXTarget::RegularOFX, "CHECK", "A-17"},
        {SavingAccount, -10, "7", TOFXTarget::RegularOFX, "CHECK", "7"},
        // A check number that is all markup still makes a check, but no CHECKNUM line.
        {ChequingAccount, -10, "<br>", TOFXTarget::RegularOFX, "CHECK", {}},
        {ChequingAccount, -10, "R&D 5", TOFXTarget::RegularOFX, "CHECK", "R&amp;D 5"},
        {CreditCardAccount, -10, "101", TOFXTarget::RegularOFX, "DEBIT", {}},
        {CreditCardAccount, 10, "101", TOFXTarget::RegularOFX, "CREDIT", {}},
        {ChequingAccount, -10, "101", TOFXTarget::Xero, "DEBIT", "101"},
        {ChequingAccount, 0, "101", TOFXTarget::Xero, "DEBIT", "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkNum.toStdString() + " " + std::to_string(c.amount) + " type " +
                     std::to_string(c.accountType));
        // Accounts and rows are cleared for each case, so FirstTransaction only sees this case's
        // transaction.
        DestroyAllAccounts();
        rows_.clear();
        writer_.Options.SetOFXVersion(c.target);
        TParsedTransaction* t =
            Add(MakeAccount(c.accountType, "1"), Day(2018, 11, 1), c.amount, "Payee");
        t->SetCheckNum(c.checkNum);
        const QStringList lines = Written();
        EXPECT_EQ(Value(lines, "<TRNTYPE>"), QString::fromLatin1(c.type));
        EXPECT_EQ(Value(lines, "<CHECKNUM>"), c.checkLine);
        // Zero, and not a signed or empty value, is written as 0.00.
        if (c.amount == 0) {
            EXPECT_EQ(Value(lines, "<TRNAMT>"), "0.00");
        }
    }
}

// Writing stores the cleaned check number back on the transaction: the <br> tags go and the other
// angle brackets are dropped, leaving b1042/b.
TEST_F(Transaction, CleanedCheckNumberIsKept) {
    TParsedTransaction* t = Add(MakeAccount(ChequingAccount, "1"), Day(2018, 11, 1), -1, "P");
    t->SetCheckNum("<b>10<br>42</b>");
    Write();
    EXPECT_EQ(t->CheckNum(), "b1042/b");
}

// NAME is cut at 32 units (255 for YNAB) and MEMO at 255, after clean-up, reduction and escaping.
// A cut that would fall inside an entity or a surrogate pair moves back before it, and a blank
// left at the end goes.
TEST_F(Transaction, NameAndMemoRules) {
    const QString a40 = QString(40, u'a');
    const QString m300 = QString(300, u'm');
    const QString a29 = QString(29, u'a');
    struct Case {
        const char* what;
        QString payee, memo;
        const char* encoding;
        TOFXTarget target;
        QString name, memoLine; // null: no line
    };
    // Worked cuts: 29 a and "&amp;B" make 35 units, and the cut at 32 would split the entity, so
    // 29 remain. 27 a and "&amp;" end at exactly 32. 10000 '&' become entities of 5 units each, so
    // 255 / 5 = 51 fit. 31 a and " b" cut to 31 a once the trailing blank goes.
    const Case cases[] = {
        {"40 characters keep 32", a40, "", "Western", TOFXTarget::RegularOFX, a40.left(32), {}},
        {"YNAB keeps 255", a40, "", "Western", TOFXTarget::YNAB, a40, {}},
        {"YNAB cuts at 255",
         QString(300, u'y'),
         "",
         "Western",
         TOFXTarget::YNAB,
         QString(255, u'y'),
         {}},
        {"memo keeps 255", "P", m300, "Western", TOFXTarget::RegularOFX, "P", m300.left(255)},
        {"empty payee and memo", "", "", "Western", TOFXTarget::RegularOFX, {}, {}},
        {"blank payee and memo", " \t ", "\r\n", "Western", TOFXTarget::RegularOFX, {}, {}},
        {"<br> leaves no blank", "Corner<br>Grocery", "a<BR>b", "Western", TOFXTarget::RegularOFX,
         "CornerGrocery", "ab"},
        {"angle brackets go", "<script>x</script>", "1 < 2 > 0", "Western", TOFXTarget::RegularOFX,
         "scriptx/script", "1  2  0"},
        {"ampersand as entity", "Tom & Jerry", "A&B", "Western", TOFXTarget::RegularOFX,
         "Tom &amp; Jerry", "A&amp;B"},
        {"cut before an entity", a29 + "&B", "", "Western", TOFXTarget::RegularOFX, a29, {}},
        {"entity that fits",
         QString(27, u'a') + "&B",
         "",
         "Western",
         TOFXTarget::RegularOFX,
         QString(27, u'a') + "&amp;",
         {}},
        {"memo cut before an entity", "P", QString(252, u'm') + "&&", "Western",
         TOFXTarget::RegularOFX, "P", QString(252, u'm')},
        {"control characters",
         "Pay\x01"
         "ee\tName\x1f",
         "line1\r\nline2", "Western", TOFXTarget::RegularOFX, "Pay ee Name", "line1  line2"},
        {"Western drops accents", u"Caf\u00E9 \u00DCn\u00EFcode"_s, u"\u65E5\u672C \u20AC5"_s,
         "Western", TOFXTarget::RegularOFX, "Cafe Unicode", "?? ?5"},
        {"Unicode keeps text", u"Caf\u00E9 \u65E5\u672C"_s, u"\U0001F600 ok"_s, "Unicode",
         TOFXTarget::RegularOFX, u"Caf\u00E9 \u65E5\u672C"_s, u"\U0001F600 ok"_s},
        {"Unicode cut keeps pairs whole",
         QString(31, u'a') + u"\U0001F600"_s,
         "",
         "Unicode",
         TOFXTarget::RegularOFX,
         QString(31, u'a'),
         {}},
        {"Hebrew keeps text",
         u"\u05E9\u05DC\u05D5\u05DD & co"_s,
         "",
         "Hebrew",
         TOFXTarget::RegularOFX,
         u"\u05E9\u05DC\u05D5\u05DD &amp; co"_s,
         {}},
        {"10 000 characters", QString(10000, u'x'), QString(10000, u'&'), "Western",
         TOFXTarget::RegularOFX, QString(32, u'x'),
         QString(51 * 5, u'x').replace("xxxxx", "&amp;")},
        {"blank at the cut goes",
         QString(31, u'a') + " b",
         "",
         "Western",
         TOFXTarget::RegularOFX,
         QString(31, u'a'),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DestroyAllAccounts();
        rows_.clear();
        // EncodingNamed looks the encoding up by its name, so the case table can hold plain
        // strings.
        writer_.Options.SetEncoding(EncodingNamed(c.encoding));
        writer_.Options.SetOFXVersion(c.target);
        Add(MakeAccount(ChequingAccount, "1"), Day(2018, 11, 1), -1, c.payee, c.memo);
        const QStringList lines = Written();
        EXPECT_EQ(Value(lines, "<NAME>"), c.name);
        EXPECT_EQ(Value(lines, "<MEMO>"), c.memoLine);
    }
}

// The expected tag order is checked, so a reordering in the writer fails here.
TEST_F(Transaction, ElementOrderFollowsTheDTD) {
    // FITID before CHECKNUM before REFNUM: an OFX parser rejects REFNUM ahead of FITID.
    TParsedTransaction* t =
        Add(MakeAccount(ChequingAccount, "1"), Day(2018, 11, 1), -45.2, "Payee", "Memo");
    t->SetCheckNum("1042");
    // The surrounding blanks are given on purpose; the last check expects REFNUM to be written
    // trimmed.
    t->SetReference2(" 4711 ");
    t->SetReference("F1");
    QStringList tags;
    for (const QString& line : Written())
        tags << line.section(u'>', 0, 0) + u'>';
    EXPECT_EQ(tags, QStringList({"<TRNTYPE>", "<DTPOSTED>", "<TRNAMT>", "<FITID>", "<CHECKNUM>",
                                 "<REFNUM>", "<NAME>", "<MEMO>"}));
    // Written runs the writer again; the REFNUM value does not depend on the run.
    EXPECT_EQ(Value(Written(), "<REFNUM>"), "4711");
}

// Reference becomes FITID (cut at 255) and Reference2 becomes REFNUM (cut at 32). Both are cleaned
// and escaped, so "A&B<1>" loses its brackets to A&B1 and then becomes A&amp;B1. A blank or
// markup-only reference falls back to a writer-made FITID starting with 'R'.
TEST_F(Transaction, SourceReferencesAreCharacterData) {
    struct Case {
        QString reference, reference2;
        QString fitid, refnum; // fitid null: made by the writer
    };
    const Case cases[] = {
        {"TX-1", "", "TX-1", {}},
        {"A&B<1>", "R&D", "A&amp;B1", "R&amp;D"},
        {"  ", "  ", {}, {}},
        {"<>", "", {}, {}},
        {QString(300, u'f'), QString(40, u'r'), QString(255, u'f'), QString(32, u'r')},
        {"tab\there", "cr\rlf", "tab here", "cr lf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference.toStdString());
        DestroyAllAccounts();
        rows_.clear();
        TParsedTransaction* t = Add(MakeAccount(ChequingAccount, "1"), Day(2018, 11, 1), -1, "P");
        t->SetReference(c.reference);
        t->SetReference2(c.reference2);
        const QStringList lines = Written();
        // A null fitid in the table means the writer made its own, and only the leading 'R' of
        // that form is checked.
        if (c.fitid.isNull()) {
            EXPECT_TRUE(Value(lines, "<FITID>").startsWith(u'R'));
        } else {
            EXPECT_EQ(Value(lines, "<FITID>"), c.fitid);
        }
        EXPECT_EQ(Value(lines, "<REFNUM>"), c.refnum);
    }
}

// FITIDs made from the time end in a counter that goes on from one Write to the next instead of
// restarting. The second document's first transaction gets 1233 after the first document's 1231
// and 1232.
TEST_F(Transaction, TimeBasedReferencesCountOnAcrossDocuments) {
    TParsedAccount* account = MakeAccount(ChequingAccount, "1");
    Add(account, Day(2018, 11, 1), -1, "A");
    Add(account, Day(2018, 11, 1), -1, "A");
    const QStringList first = Write();
    EXPECT_EQ(Value(FirstTransaction(first, 0), "<FITID>"), "R201811291405021231");
    EXPECT_EQ(Value(FirstTransaction(first, 1), "<FITID>"), "R201811291405021232");
    const QStringList second = Write();
    EXPECT_EQ(Value(FirstTransaction(second, 0), "<FITID>"), "R201811291405021233");
    // After 'R', 17 digits and then at least one digit of the counter, however far it has counted.
    const QRegularExpression shape("^R\\d{17}\\d+$");
    EXPECT_TRUE(shape.match(Value(FirstTransaction(second, 1), "<FITID>")).hasMatch());
}

// Deterministic FITIDs hash the written DTPOSTED and TRNAMT values and the written name in upper
// case. Equal inputs get -2, -3 and so on in the order written.
TEST_F(Transaction, DeterministicReferences) {
    writer_.Options.SetDeterministicReference(true);
    TParsedAccount* account = MakeAccount(ChequingAccount, "1");
    Add(account, Day(2018, 11, 1), -45.20, "Corner Grocery", "first")->SetCheckNum("1");
    Add(account, Day(2018, 11, 1), -45.20, "Corner Grocery", "second")->SetCheckNum("2");
    Add(account, Day(2018, 11, 1), -45.20, "corner grocery");
    Add(account, Day(2018, 11, 1), -45.21, "Corner Grocery");
    Add(account, Day(2018, 11, 1), -3, "Tom & Jerry");
    Add(account, Day(2018, 11, 1), -3, QString(30, u'n') + "-one");
    Add(account, Day(2018, 11, 1), -3, QString(30, u'n') + "-two");

    // Rebuilds the expected FITID: FNV-1a over the posted date, the amount and the name as UTF-16,
    // written in decimal after 'R'.
    const auto expected = [](const char* posted, const char* amount, QStringView name) {
        TFnv1a hash;
        hash.Add(QLatin1StringView(posted));
        hash.Add(QLatin1StringView(amount));
        hash.AddUtf16(name);
        return u'R' + QString::number(hash.Value());
    };
    // The third row's payee differs only in case, so after upper-casing it shares this hash and
    // becomes the -3 duplicate.
    const QString grocery = expected("20181101000000.000[-5]", "-45.20", u"CORNER GROCERY");
    const QStringList document = Write();
    const auto fitid = [&](int i) { return Value(FirstTransaction(document, i), "<FITID>"); };
    EXPECT_EQ(fitid(0), grocery);
    // Same date, amount and payee (check number and memo do not count): a suffix
    // keeps the second and third apart.
    EXPECT_EQ(fitid(1), grocery + "-2");
    EXPECT_EQ(fitid(2), grocery + "-3");
    EXPECT_EQ(fitid(3), expected("20181101000000.000[-5]", "-45.21", u"CORNER GROCERY"));
    // The name as written, entity included.
    EXPECT_EQ(fitid(4), expected("20181101000000.000[-5]", "-3.00", u"TOM &AMP; JERRY"));
    // Only the first 30 characters of the name count.
    EXPECT_EQ(fitid(5), expected("20181101000000.000[-5]", "-3.00", QString(30, u'N')));
    EXPECT_EQ(fitid(6), fitid(5) + "-2");

    // Converting again gives the same references.
    EXPECT_EQ(Write(), document);
    // A different zone moves the suffix and so every reference.
    writer_.Clock = [] {
        TClockReading r = WorkedExampleClock();
        r.UtcOffsetSeconds = 3600;
        return r;
    };
    EXPECT_NE(Value(FirstTransaction(Write(), 0), "<FITID>"), grocery);
}

// A parent with parts is replaced by its parts. The zero part writes nothing, which leaves two
// STMTTRN blocks for the -60 and -40 parts. A part's NAME is its category, "- " and the parent's
// payee, cut at 32. Its MEMO is the category, " - " and the parent's memo, unless the part has a
// memo of its own.
TEST_F(Transaction, SplitPartsReplaceTheirParent) {
    TParsedAccount* account = MakeAccount(ChequingAccount, "1");
    TParsedTransaction* parent = Add(account, Day(2018, 11, 5), -100, "Market", "weekly");
    parent->SetRawMemo("weekly");
    const struct {
        const char* category;
        double amount;
        const char* rawMemo;
    } parts[] = {{"Food", -60, ""}, {"Zero", 0, ""}, {"", -40, "own memo"}};
    for (const auto& p : parts) {
        auto* part = new TParsedTransaction();
        part->SetRawCategory(QString::fromLatin1(p.category));
        part->SetSplitAmount(p.amount);
        part->SetRawMemo(QString::fromLatin1(p.rawMemo));
        parent->AddSplitTransaction(part);
    }
    const QStringList document = Write();
    EXPECT_EQ(document.count("<STMTTRN>"), 2);
    const QStringList first = FirstTransaction(document, 0);
    const QStringList second = FirstTransaction(document, 1);
    EXPECT_EQ(Value(first, "<TRNAMT>"), "-60.00");
    EXPECT_EQ(Value(first, "<DTPOSTED>"), "20181105000000.000[-5]");
    // The category is read back from the part rather than taken from the literal, so the expected
    // lines follow whatever form the part stores.
    const QString food = parent->Split()[0]->RawCategory();
    EXPECT_EQ(Value(first, "<NAME>"), (food + "- Market").left(32));
    EXPECT_EQ(Value(first, "<MEMO>"), food + " - weekly");
    EXPECT_EQ(Value(second, "<TRNAMT>"), "-40.00");
    EXPECT_EQ(Value(second, "<NAME>"), "- Market");
    EXPECT_EQ(Value(second, "<MEMO>"), "own memo");
    // The parts keep what was given to them, and a second run writes the same.
    EXPECT_EQ(parent->Split()[0]->Date(), Day(2018, 11, 5));
    EXPECT_EQ(parent->Split()[0]->MappedPayee(), food + "- Market");
    EXPECT_EQ(parent->Split()[0]->Memo(), food + " - weekly");
    // The first four lines run up to FITID, and FITID counts on between runs; everything after it
    // must repeat exactly.
    EXPECT_EQ(FirstTransaction(Write(), 0).mid(4), first.mid(4)); // after the FITID
}

// For this target the check number is the posted date as yyyymmdd followed by the row: 20181103
// and row 12 give 2018110312. DTPOSTED has no milliseconds. NAME is left out when the memo starts
// with the payee in the same case.
TEST_F(Transaction, DominioContabilGivesEveryTransactionACheckNumber) {
    writer_.Options.SetOFXVersion(TOFXTarget::DominioContabil);
    TParsedAccount* account = MakeAccount(ChequingAccount, "1");
    TParsedTransaction* t = Add(account, Day(2018, 11, 3), -5, "Padaria", "Padaria centro");
    t->SetRow(12);
    Add(account, Day(2018, 11, 3), -5, "Padaria", "padaria centro")->SetRow(7);
    // Write takes the target as well, matching the option set above.
    const QStringList document = Write(TOFXTarget::DominioContabil);
    const QStringList first = FirstTransaction(document, 0);
    EXPECT_EQ(Value(first, "<CHECKNUM>"), "2018110312");
    EXPECT_EQ(Value(first, "<DTPOSTED>"), "20181103000000[-5]");
    EXPECT_EQ(Value(first, "<NAME>"), QString()); // the memo begins with it
    const QStringList second = FirstTransaction(document, 1);
    EXPECT_EQ(Value(second, "<CHECKNUM>"), "201811037");
    // Only the case differs from the memo's start, so the name is kept, which shows the comparison
    // is case-sensitive.
    EXPECT_EQ(Value(second, "<NAME>"), "Padaria"); // case differs
    EXPECT_EQ(Value(document, "<LANGUAGE>"), "POR");
    EXPECT_EQ(Value(document, "<MESSAGE>"), QString());
}
