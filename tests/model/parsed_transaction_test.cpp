#include "model/account_registry.h"
#include "model/compact_text.h"
#include "model/interned_texts.h"
#include "model/parsed_transaction.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace ledgrin;
using namespace Qt::StringLiterals;

namespace {

class Transaction : public testing::Test {
protected:
    void TearDown() override { DestroyAllAccounts(); }
};

} // namespace

TEST(TransactionText, CleaningReplacesDotsBulletsAndLeftQuotes) {
    struct Case {
        QString in, cleaned, tags;
    };
    const Case cases[] = {
        {"", "", ""},
        {u"A\u00B7B\u2022C\u2018D"_s, "A-B-C'D", "A-B-C'D"},
        // Other look-alikes stay: right quote, en dash, lone surrogate.
        {u"x\u2019\u2013\xD800"_s, u"x\u2019\u2013\xD800"_s, u"x\u2019\u2013\xD800"_s},
        {"Food, Travel ,Home", "Food, Travel ,Home", "Food /Travel /Home"},
        {"a , b,c", "a , b,c", "a /b /c"},
        {",", ",", " /"},
        {u"\u2022, \u2022"_s, "-, -", "- /-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(CleanTransactionText(c.in), c.cleaned);
        EXPECT_EQ(NormaliseTagText(c.in), c.tags);
    }
}

// Texts are screened four characters at a time, and 16 at a time when stored
// packed: each replaced character, and its nearest neighbours that stay, at every
// place of texts of every length up to the block sizes and beyond.
TEST(TransactionText, CleaningFindsEveryReplacedCharacterWherever) {
    const std::pair<char16_t, char16_t> swaps[] = {
        {0x00B7, u'-'},   {0x2022, u'-'},   {0x2018, u'\''},  {0x00B6, 0x00B6}, {0x2017, 0x2017},
        {0x2019, 0x2019}, {0xFFFF, 0xFFFF}, {0x7FFF, 0x7FFF}, {0x8000, 0x8000}, {0x00C4, 0x00C4}};
    for (qsizetype length = 1; length <= 35; ++length) {
        for (qsizetype at = 0; at < length; ++at) {
            for (const auto& [from, to] : swaps) {
                QString in(length, QChar(u'a'));
                in[at] = QChar(from);
                QString expected = in;
                expected[at] = QChar(to);
                SCOPED_TRACE(std::to_string(length) + " at " + std::to_string(at) + " " +
                             std::to_string(from));
                EXPECT_EQ(CleanTransactionText(in), expected);
            }
        }
    }
}

TEST_F(Transaction, StartsEmptyAndUntouched) {
    TParsedTransaction t;
    EXPECT_FALSE(t.IsTouched());
    EXPECT_EQ(t.Rate(), 1.0);
    EXPECT_EQ(t.Amount(), 0.0);
    EXPECT_EQ(t.Account(), nullptr);
    EXPECT_TRUE(t.Split().isEmpty());
    EXPECT_FALSE(t.HasCategoryOrMemo());
    EXPECT_EQ(t.Currency(), QString());
    EXPECT_EQ(t.AccountID(), QString());
    EXPECT_EQ(t.AccountType(), 0);
}

TEST_F(Transaction, EverySetterButRawInvestmentActionMarksTouched) {
    using Write = std::function<void(TParsedTransaction&)>;
    struct Case {
        const char* name;
        Write write;
        bool touches;
    };
    const Case cases[] = {
        {"Payee", [](auto& t) { t.SetPayee("x"); }, true},
        {"Memo", [](auto& t) { t.SetMemo("x"); }, true},
        {"RawCategory", [](auto& t) { t.SetRawCategory("x"); }, true},
        {"RawTag", [](auto& t) { t.SetRawTag("x"); }, true},
        {"Currency", [](auto& t) { t.SetCurrency("EUR"); }, true},
        {"Date", [](auto& t) { t.SetDate(45000); }, true},
        {"Amount", [](auto& t) { t.SetAmount(0); }, true},
        {"AmountOut", [](auto& t) { t.SetAmountOut(1); }, true},
        {"Row", [](auto& t) { t.SetRow(0); }, true},
        {"SplitPart", [](auto& t) { t.SetSplitPart(false); }, true},
        {"Balance", [](auto& t) { t.SetBalance(1); }, true},
        {"SecurityName", [](auto& t) { t.SetSecurityName("x"); }, true},
        {"RawInvestmentAction", [](auto& t) { t.SetRawInvestmentAction("BUY"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParsedTransaction t;
        c.write(t);
        EXPECT_EQ(t.IsTouched(), c.touches);
        t.SetNotTouched();
        EXPECT_FALSE(t.IsTouched());
    }
}

TEST_F(Transaction, TextSettersCleanWhereTheyShould) {
    const QString raw = u"A\u2022B"_s;
    TParsedTransaction t;
    t.SetPayee(raw);
    t.SetMemo(raw);
    t.SetRawMemo(raw);
    t.SetCheckNum(raw);
    t.SetRawClass(raw);
    t.SetMappedCategory(raw);
    EXPECT_EQ(t.Payee(), "A-B");
    EXPECT_EQ(t.MappedPayee(), "A-B");
    EXPECT_EQ(t.Memo(), "A-B");
    EXPECT_TRUE(t.HasMemo());
    EXPECT_EQ(t.RawMemo(), "A-B");
    EXPECT_EQ(t.CheckNum(), "A-B");
    EXPECT_EQ(t.RawClass(), raw);       // stored unchanged
    EXPECT_EQ(t.MappedCategory(), raw); // stored unchanged
    t.SetMappedPayee("Other");
    EXPECT_EQ(t.Payee(), "A-B");
}

TEST_F(Transaction, AmountIsInMinusOut) {
    struct Case {
        double write, in, out, amount;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {-12.5, 0, 12.5, -12.5},
        {7.25, 7.25, 0, 7.25},
        {-0.0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        TParsedTransaction t;
        t.SetAmountIn(99); // overwritten by SetAmount
        t.SetAmount(c.write);
        EXPECT_EQ(t.AmountIn(), c.in);
        EXPECT_EQ(t.AmountOut(), c.out);
        EXPECT_FALSE(std::signbit(t.AmountOut())) << "no negative zero";
        EXPECT_EQ(t.Amount(), c.amount);
        EXPECT_TRUE(t.HasAmount());
    }
    TParsedTransaction t;
    t.SetAmountIn(10);
    t.SetAmountOut(4);
    EXPECT_EQ(t.Amount(), 6);
}

TEST_F(Transaction, SplitAmountsAndOutputAmount) {
    TParsedTransaction parent;
    EXPECT_EQ(parent.SplitAmount(), 0) << "no split yet: the amount";
    EXPECT_EQ(parent.AddSplitTransaction(nullptr), -1);
    EXPECT_EQ(parent.AddSplitTransaction(&parent), -1);

    auto* gross = new TParsedTransaction;
    gross->SetSplitAmount(-20);
    gross->SetRawCategory("Gross");
    auto* fee = new TParsedTransaction;
    fee->SetSplitAmount(1.5);
    EXPECT_EQ(parent.AddSplitTransaction(gross), 0);
    EXPECT_EQ(parent.AddSplitTransaction(fee), 1);
    EXPECT_EQ(parent.AddSplitTransaction(fee), 1) << "already a part";
    ASSERT_EQ(parent.Split().size(), 2);

    EXPECT_TRUE(parent.SplitParent());
    EXPECT_TRUE(gross->SplitPart());
    EXPECT_EQ(parent.SplitAmount(), 0);
    EXPECT_EQ(parent.OutputAmount(), 0);
    EXPECT_EQ(gross->OutputAmount(), -20);
    EXPECT_EQ(fee->Amount(), 0);
    struct Case {
        qsizetype part;
        double amount;
        QString category;
    };
    const Case cases[] = {{0, -20, "Gross /"}, {1, 1.5, ""}, {2, 0, ""}, {-1, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(parent.GetSplitAmounts(c.part), c.amount);
        EXPECT_EQ(parent.GetSplitCategory(c.part), c.category);
    }
    // A part deleted on its own leaves the parent's list.
    delete fee;
    EXPECT_EQ(parent.Split().size(), 1);
}

TEST_F(Transaction, SplitPartLeavesItsAccount) {
    auto* account = new TParsedAccount("f.csv");
    auto* parent = new TParsedTransaction(account);
    auto* part = new TParsedTransaction(account);
    parent->AddSplitTransaction(part);
    EXPECT_EQ(part->Account(), nullptr);
    EXPECT_EQ(account->Transactions().size(), 1);
    // Parts belong to the parent alone: deleting the account deletes each once.
    delete account;
}

TEST_F(Transaction, PriceIsDerivedWhenZero) {
    struct Case {
        double price, quantity, amount, commission, expected;
    };
    const Case cases[] = {
        {0, 3, -100, 1, 33}, {0, -3, 100, -1, 33}, {12.5, 3, -100, 1, 12.5}, {0, 0, -100, 1, 0},
        {0, 3, 0, 1, 0},     {0, 3, 1, 0, 0.3333}, {0, 3, -2, 0, 0.6667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " " << c.quantity << " " << c.amount);
        TParsedTransaction t;
        t.SetPrice(c.price);
        t.SetQuantity(c.quantity);
        t.SetAmount(c.amount);
        t.SetCommission(c.commission);
        EXPECT_DOUBLE_EQ(t.Price(), c.expected);
    }
}

TEST_F(Transaction, CategoryReadsWithTags) {
    struct Case {
        QString category, tag, expected;
    };
    const Case cases[] = {
        {"", "", ""},
        {"", " ", ""},
        {"Meals", "", "Meals /"},
        {"Meals", "Food, Travel ,Home", "Meals /Food /Travel /Home"},
        {"", "Trip", " /Trip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.category + "|" + c.tag).toStdString());
        TParsedTransaction t;
        t.SetRawCategory(c.category);
        t.SetRawTag(c.tag);
        EXPECT_EQ(t.RawCategory(), c.expected);
        EXPECT_TRUE(t.HasCategory());
    }
}

TEST_F(Transaction, DerivedTexts) {
    struct Case {
        QString payee, memo, reference2, rawClass, tag;
        QString description, notes, withoutCategory, classTag;
    };
    const Case cases[] = {
        {"", "", "", "", "", "", "", "", ""},
        {"Shop", "Card 12", " R1 ", "", "a", "Shop", "Card 12  R1", "Shop: Card 12", "a"},
        {"", "Card", "", "Cls", "a", "Card", "Card", "Card", "Cls"},
        {"Shop", "", "R9", "", "", "Shop", "R9", "Shop", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.payee + "|" + c.memo).toStdString());
        TParsedTransaction t;
        t.SetPayee(c.payee);
        t.SetMemo(c.memo);
        t.SetReference2(c.reference2);
        t.SetRawClass(c.rawClass);
        t.SetRawTag(c.tag);
        EXPECT_EQ(t.Description(), c.description);
        EXPECT_EQ(t.DescriptionOriginal(), c.description);
        EXPECT_EQ(t.Notes(), c.notes);
        EXPECT_EQ(t.NotesWithoutCategory(), c.withoutCategory);
        EXPECT_EQ(t.ClassTag(), c.classTag);
    }
}

TEST_F(Transaction, DateSetsInitiatedDateOnceAndWidensTheAccount) {
    auto* account = new TParsedAccount;
    auto* t = new TParsedTransaction(account);
    t->SetDate(45010);
    t->SetDate(45020);
    EXPECT_EQ(t->InitiatedDate(), 45010);
    EXPECT_EQ(account->MinDate(), 45010);
    EXPECT_EQ(account->MaxDate(), 45020);
}

// The memo and raw memo, the payee and mapped payee, the date and initiated date
// are kept once while equal: each must still read as its own field whatever the
// order of writes.
TEST_F(Transaction, TextsKeptOnceStillReadAsTheirOwn) {
    TParsedTransaction t;
    t.SetMemoAndRawMemo("POS 12 SHOP");
    t.SetMemo("SHOP");
    EXPECT_EQ(t.Memo(), "SHOP");
    EXPECT_EQ(t.RawMemo(), "POS 12 SHOP");
    t.SetRawMemo("SHOP");
    t.SetMemo("Reference 9");
    EXPECT_EQ(t.RawMemo(), "SHOP");
    t.SetMemoAndRawMemo("NEW");
    EXPECT_EQ(t.RawMemo(), "NEW");
    t.SetRawMemo("RAW");
    t.SetMemo("RAW");
    EXPECT_EQ(t.RawMemo(), "RAW");
    EXPECT_EQ(t.Memo(), "RAW");

    t.SetPayee("Shop");
    EXPECT_EQ(t.MappedPayee(), "Shop");
    t.SetMappedPayee("Grocer");
    EXPECT_EQ(t.Payee(), "Shop");
    EXPECT_EQ(t.MappedPayee(), "Grocer");
    t.SetPayee("Bakery"); // a new payee maps to itself again
    EXPECT_EQ(t.MappedPayee(), "Bakery");
    t.SetMappedPayee("Bakery");
    t.SetCleanPayee("Cafe");
    EXPECT_EQ(t.MappedPayee(), "Cafe");

    TParsedTransaction d;
    d.SetDate(0);
    d.SetDate(45010);
    d.SetDate(45020);
    d.SetDate(45030);
    EXPECT_EQ(d.InitiatedDate(), 45010);
    EXPECT_EQ(d.Date(), 45030);
    d.SetInitiatedDate(0);
    d.SetDate(45040);
    EXPECT_EQ(d.InitiatedDate(), 45040);
    d.SetInitiatedDate(44000);
    d.SetDate(45050);
    EXPECT_EQ(d.InitiatedDate(), 44000);
}

TEST_F(Transaction, RareTextsAndNumbersStartEmptyAndKeepWhatIsWritten) {
    TParsedTransaction t;
    EXPECT_EQ(t.Reference(), QString());
    EXPECT_EQ(t.Rate(), 1.0);
    t.SetRate(0);
    EXPECT_EQ(t.Rate(), 0.0);
    t.SetReference("R1");
    t.SetCheckNum("101");
    t.SetTransType("DEBIT");
    t.SetReference("");
    t.SetCurrency("EUR");
    t.SetId(7);
    EXPECT_EQ(t.Reference(), QString());
    EXPECT_EQ(t.CheckNum(), "101");
    EXPECT_EQ(t.TransType(), "DEBIT");
    EXPECT_EQ(t.Currency(), "EUR");
    EXPECT_EQ(t.Id(), 7);
    // A reference to a stored text follows later writes of it.
    const QString& check = t.CheckNum();
    t.SetRawName("Name");
    t.SetCheckNum("102");
    EXPECT_EQ(check, "102");
}

TEST_F(Transaction, RecordStaysSmall) {
    // One per statement row: a million rows must fit well under a gigabyte.
    EXPECT_LE(sizeof(TParsedTransaction), 150u);
    // A bank row's record with its memo and shared date should stay near the
    // 300 bytes a row may cost in all: 96 for the record itself.
    EXPECT_LE(sizeof(TParsedTransaction), 96u);
}

TEST_F(Transaction, ReadsAccountFieldsThroughItsAccount) {
    auto* account = new TParsedAccount("in.csv");
    account->SetAccountName("Visa");
    account->SetAccountID("123");
    account->SetSubAccountID("9");
    account->SetCurrency("EUR");
    account->SetBalance(5);
    account->SetAccountType(CreditCardAccount);
    account->SetOrderID(3);
    auto* t = new TParsedTransaction(account);
    EXPECT_EQ(t->AccountName(), "Visa");
    EXPECT_EQ(t->AccountID(), "123-9");
    EXPECT_EQ(t->FileName(), "in.csv");
    EXPECT_EQ(t->Currency(), "EUR");
    EXPECT_EQ(t->AccountBalance(), 5);
    EXPECT_EQ(t->AccountType(), CreditCardAccount);
    EXPECT_EQ(t->AccountOrderId(), 3);
    EXPECT_EQ(t->ParentAccountName(), QString());
    t->SetCurrency("USD");
    EXPECT_EQ(t->Currency(), "USD");
}

TEST(CompactText, KeepsEveryTextExactly) {
    const QString cases[] = {
        "",
        "02/27/2016",
        "27.02.2016 13:45:59 xyz",  // 23 characters: inline
        "27.02.2016 13:45:59 xyzw", // 24: kept as a QString
        u"1 f\u00E9vr. 2016"_s,     // Latin-1 beyond ASCII: inline
        u"2016\u5E741\u67082\u65E5"_s,
    };
    TCompactText text;
    for (const QString& c : cases) {
        SCOPED_TRACE(c.toStdString());
        text = c;
        EXPECT_EQ(text.ToString(), c);
        EXPECT_EQ(text.IsEmpty(), c.isEmpty());
        EXPECT_EQ(text.Contains(u'/'), c.contains(u'/'));
        EXPECT_EQ(text.Contains(u'\u5E74'), c.contains(u'\u5E74'));
        // Compared in place with every case, and with the same text one shorter.
        for (const QString& other : cases) {
            EXPECT_EQ(text.Equals(other), other == c) << other.toStdString();
        }
        if (!c.isEmpty()) {
            EXPECT_FALSE(text.Equals(QStringView(c).chopped(1)));
        }
    }
    TParsedTransaction t;
    t.SetRawDate(u"x\u00FF"_s);
    EXPECT_EQ(t.RawDate(), u"x\u00FF"_s);
    EXPECT_TRUE(t.RawDateEquals(u"x\u00FF"));
    EXPECT_FALSE(t.RawDateEquals(u"x\u00FE"));
    EXPECT_TRUE(t.IsTouched());
}

// Memos are kept one byte a character where every character fits, else as
// UTF-16; either way they must read back exactly, and equality must be told
// without making a string (a Latin-1 'é' is not the UTF-16 'é' + accent).
TEST(PackedText, KeepsEveryTextExactly) {
    const QString longNarrow = QString(700, u'x') + u"\u00E9"_s; // past the pooled sizes
    const QString longWide = QString(300, u'y') + u"\u20AC"_s;
    const QString cases[] = {
        "",
        "POS PURCHASE 0226 12:31 STARBUCKS STORE 123 SEATTLE WA",
        u"B\u00C4CKEREI M\u00DCLLER 12 M\u00DCNCHEN"_s, // Latin-1 beyond ASCII
        u"CAF\u0045\u0301"_s,                           // a combining accent: wide
        u"PAYMENT \u20AC 12"_s,
        QString(QChar(0)) + u"a"_s,      // NUL kept
        QString(QChar(0xD800)) + u"z"_s, // a lone surrogate kept
        u"\u00FF"_s,
        u"\u0100"_s,
        longNarrow,
        longWide,
    };
    TPackedText text;
    for (const QString& c : cases) {
        SCOPED_TRACE(c.left(40).toStdString());
        text = c;
        EXPECT_EQ(text.ToString(), c);
        EXPECT_EQ(text.Size(), c.size());
        EXPECT_EQ(text.IsEmpty(), c.isEmpty());
        for (const QString& other : cases)
            EXPECT_EQ(text.Equals(other), other == c) << other.left(40).toStdString();
        if (!c.isEmpty()) {
            EXPECT_FALSE(text.Equals(QStringView(c).chopped(1)));
        }
        // Written again from its own characters.
        const QString again = text.ToString();
        text = again;
        EXPECT_EQ(text.ToString(), c);
    }
    text.Clear();
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(text.ToString(), QString());
    // One byte a character plus a 4-byte length, rounded to 8 while pooled.
    EXPECT_EQ(TPackedText::BlockBytes(0, false), 0u);
    EXPECT_EQ(TPackedText::BlockBytes(40, false), 48u);
    EXPECT_EQ(TPackedText::BlockBytes(40, true), 88u);
    EXPECT_EQ(TPackedText::BlockBytes(1000, false), 1004u);
}

// The view of a packed text shows its characters where they are kept, one byte
// each exactly when they all fit, and so do the views a transaction gives of its
// memo and raw memo, also when the raw memo is kept apart from a changed memo.
TEST(PackedText, ViewShowsTheKeptCharactersInPlace) {
    struct Case {
        QString text;
        bool latin1;
    };
    const Case cases[] = {
        {"", true},
        {"CHECK #1001", true},
        {u"B\u00C4CKEREI M\u00DCLLER \u00FF"_s, true},
        {u"CAF\u0045\u0301"_s, false},
        {QString(QChar(0)) + u"\u20AC"_s, false},
        {QString(600, u'x'), true},
    };
    auto read = [](TTextView v) {
        QString out;
        for (qsizetype i = 0; i < v.size; ++i)
            out += QChar(v.At(i));
        return out;
    };
    auto visited = [](TTextView v) { return v.Visit([](auto s) { return s.toString(); }); };
    TPackedText text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        text = c.text;
        const TTextView v = text.View();
        EXPECT_EQ(v.latin1 != nullptr, c.latin1);
        EXPECT_EQ(v.utf16 != nullptr, !c.latin1); // exactly one is set
        EXPECT_EQ(v.size, c.text.size());
        EXPECT_EQ(v.IsEmpty(), c.text.isEmpty());
        EXPECT_EQ(read(v), c.text);
        EXPECT_EQ(visited(v), c.text);
        EXPECT_EQ(v.ToString(), c.text);
        EXPECT_EQ(text.View().latin1, v.latin1); // in place: no copy per call
        EXPECT_EQ(text.View().utf16, v.utf16);
        EXPECT_EQ(read(TTextView::Of(c.text)), c.text);
        EXPECT_EQ(TTextView::Of(c.text).utf16 == nullptr, c.text.isEmpty());

        for (const Case& other : cases) {
            SCOPED_TRACE(other.text.left(40).toStdString());
            TParsedTransaction t;
            t.SetMemoAndRawMemo(c.text);
            EXPECT_EQ(t.MemoView().ToString(), c.text);
            EXPECT_EQ(t.RawMemoView().ToString(), c.text);
            t.SetCleanMemo(other.text);
            EXPECT_EQ(t.MemoView().ToString(), other.text);
            EXPECT_EQ(t.RawMemoView().ToString(), c.text);
            EXPECT_EQ(visited(t.RawMemoView()), t.RawMemo());
            EXPECT_EQ(t.MemoView().latin1 != nullptr, other.latin1);
        }
    }
}

// The block-wise narrowing and comparison agree with their plain loops on texts
// of every length up to past several blocks, at every alignment, of ASCII only,
// of Latin-1, and with units beyond it (0x100, 0x8000 and up, where a signed
// compare would go wrong); the comparison also with one unit or byte changed.
TEST(PackedText, BlockPassesAgreeWithThePlainLoops) {
    std::mt19937 random(20261217);
    const char16_t wideUnits[] = {0x100, 0x20AC, 0x7FFF, 0x8000, 0xD800, 0xFFFF};
    std::vector<char16_t> store(320 + 8);
    std::vector<char> fast(320 + 16), plain(320 + 16);
    for (int round = 0; round < 3000; ++round) {
        const qsizetype size = qsizetype(random() % 301);
        const qsizetype offset = qsizetype(random() % 8);
        const int width = int(random() % 3); // ASCII, Latin-1, beyond
        char16_t* units = store.data() + offset;
        for (qsizetype i = 0; i < size; ++i) {
            char16_t c = char16_t(random() % (width == 0 ? 0x80 : 0x100));
            if (width == 2 && random() % 16 == 0)
                c = wideUnits[random() % std::size(wideUnits)];
            units[i] = c;
        }
        SCOPED_TRACE(testing::Message() << "size " << size << " offset " << offset << " width "
                                        << width << " round " << round);
        char* fastBytes = fast.data() + offset;
        const char16_t largest = latin1_units::Narrow(units, size, fastBytes);
        ASSERT_EQ(largest, latin1_units::NarrowPlain(units, size, plain.data()));
        if (largest > 0xFF)
            continue; // the bytes mean nothing then
        ASSERT_EQ(std::memcmp(fastBytes, plain.data(), std::size_t(size)), 0);
        ASSERT_TRUE(latin1_units::Equal(fastBytes, units, size));
        ASSERT_TRUE(latin1_units::EqualPlain(fastBytes, units, size));
        if (size == 0)
            continue;
        // One place changed, in the units (beyond Latin-1 or not) or in the bytes.
        const qsizetype at = qsizetype(random() % std::uint32_t(size));
        const char16_t kept = units[at];
        const int change = int(random() % 3);
        if (change == 0)
            units[at] = char16_t(kept ^ (1u << (random() % 16)));
        else if (change == 1)
            units[at] = char16_t(kept + 0x100);
        else
            fastBytes[at] = char(fastBytes[at] ^ char(1 << (random() % 8)));
        EXPECT_FALSE(latin1_units::Equal(fastBytes, units, size)) << "changed at " << at;
        EXPECT_FALSE(latin1_units::EqualPlain(fastBytes, units, size)) << "changed at " << at;
    }
}

// Every text a row can carry reads back exactly through the memo, and the raw
// memo stays what it was when the memo is changed to a text of another width.
TEST_F(Transaction, MemoOfAnyWidthReadsBackExactly) {
    const QString memos[] = {
        "CHECK #1001",
        u"B\u00C4CKEREI M\u00DCLLER"_s,
        u"\u4E0A\u6D77 \u20AC 12"_s,
        QString(2000, u'm'),
    };
    for (const QString& raw : memos) {
        for (const QString& memo : memos) {
            SCOPED_TRACE((raw.left(20) + " / " + memo.left(20)).toStdString());
            TParsedTransaction t;
            t.SetMemoAndRawMemo(raw);
            EXPECT_EQ(t.Memo(), raw);
            EXPECT_EQ(t.RawMemo(), raw);
            t.SetCleanMemo(memo);
            EXPECT_EQ(t.Memo(), memo);
            EXPECT_EQ(t.RawMemo(), raw);
            EXPECT_EQ(t.Description(), memo);
            EXPECT_EQ(t.Notes(), memo);
            t.SetCleanPayee("P");
            EXPECT_EQ(t.NotesWithoutCategory(), "P: " + memo);
        }
    }
}

// Dates as written are kept once for all rows that repeat them; once the table
// is full, a new date is kept with its own row and still reads back exactly,
// and a row written again with a known date leaves that aside copy.
TEST_F(Transaction, RawDatesReadBackWhetherSharedOrNot) {
    TParsedTransaction a, b;
    a.SetRawDate(u"02/27/2016");
    b.SetRawDate(QString("02/27/2016"));
    const qsizetype held = TInternedTexts::Size();
    EXPECT_EQ(a.RawDate(), "02/27/2016");
    EXPECT_EQ(b.RawDate(), "02/27/2016");
    EXPECT_TRUE(b.RawDateContains(u'/'));
    EXPECT_FALSE(b.RawDateContains(u'.'));
    EXPECT_TRUE(b.RawDateEquals(u"02/27/2016"));
    EXPECT_FALSE(b.RawDateEquals(u"02/27/201"));

    for (qsizetype i = held; i < TInternedTexts::kMaxTexts; ++i)
        TInternedTexts::Intern(QString::number(i) + u"-filler"_s);
    EXPECT_EQ(TInternedTexts::Intern(u"never seen"), TInternedTexts::kNone);
    EXPECT_EQ(TInternedTexts::Size(), TInternedTexts::kMaxTexts);

    const QString dates[] = {u"31.12.1999 \u00E9t\u00E9"_s, u"2016\u5E741\u6708"_s, ""};
    for (const QString& date : dates) {
        SCOPED_TRACE(date.toStdString());
        TParsedTransaction t;
        t.SetRawDate(date);
        EXPECT_EQ(t.RawDate(), date);
        EXPECT_TRUE(t.RawDateEquals(date));
        EXPECT_EQ(t.RawDateContains(u'.'), date.contains(u'.'));
        t.SetRawDate(u"02/27/2016"); // known: shared again
        EXPECT_EQ(t.RawDate(), "02/27/2016");
        t.SetRawDate(date);
        EXPECT_EQ(t.RawDate(), date);
    }
    EXPECT_EQ(a.RawDate(), "02/27/2016");
    EXPECT_EQ(TInternedTexts::Size(), TInternedTexts::kMaxTexts);
}

// RawMemoIsEmpty answers what RawMemo().isEmpty() answers, whichever way the
// memo and the raw memo were set.
TEST(ParsedTransaction, RawMemoIsEmptyAgreesWithTheRawMemo) {
    struct Case {
        const char* name;
        std::function<void(ledgrin::TParsedTransaction&)> steps;
    };
    const Case cases[] = {
        {"fresh", [](ledgrin::TParsedTransaction&) {}},
        {"memo and raw memo",
         [](ledgrin::TParsedTransaction& t) { t.SetMemoAndRawMemo("Coffee"); }},
        {"memo only", [](ledgrin::TParsedTransaction& t) { t.SetMemo("Coffee"); }},
        {"raw memo only", [](ledgrin::TParsedTransaction& t) { t.SetRawMemo("Coffee"); }},
        {"memo, then an empty raw memo",
         [](ledgrin::TParsedTransaction& t) {
             t.SetMemoAndRawMemo("Coffee");
             t.SetRawMemo(QString());
         }},
        {"an empty memo, then a raw memo",
         [](ledgrin::TParsedTransaction& t) {
             t.SetMemo(QString());
             t.SetRawMemo("Coffee");
         }},
        {"a memo of blanks", [](ledgrin::TParsedTransaction& t) { t.SetMemoAndRawMemo(" \t"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ledgrin::TParsedTransaction t;
        c.steps(t);
        EXPECT_EQ(t.RawMemoIsEmpty(), t.RawMemo().isEmpty()) << t.RawMemo().toStdString();
    }
}

// Initiated dates, types and categories sit in the record in a narrow form when
// they fit it and aside when not; every value must read back bit for bit, in
// either order of writes.
TEST_F(Transaction, NarrowFieldsReadBackExactlyWhateverTheValue) {
    const auto bits = [](double d) {
        quint64 b = 0;
        std::memcpy(&b, &d, sizeof d);
        return b;
    };
    const double dates[] = {0.0,          45010.0,      45010.5,       -0.0,          -3.0,
                            2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0, 1e300};
    for (double first : dates) {
        for (double second : dates) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
            TParsedTransaction t;
            t.SetInitiatedDate(first);
            EXPECT_EQ(bits(t.InitiatedDate()), bits(first));
            t.SetInitiatedDate(second);
            EXPECT_EQ(bits(t.InitiatedDate()), bits(second));
            // The booked date given up by a second booking becomes the initiated one.
            TParsedTransaction d;
            d.SetDate(first == 0 ? 1 : first);
            d.SetDate(second == first ? second + 1 : second);
            EXPECT_EQ(bits(d.InitiatedDate()), bits(first == 0 ? 1 : first));
        }
    }
    // The two sides of the amount share one field while one of them is +0.0.
    const double amounts[] = {0.0, -0.0, 12.5, -12.5, 1e-300, 4.0};
    for (double in : amounts) {
        for (double out : amounts) {
            SCOPED_TRACE(std::to_string(in) + " in, out " + std::to_string(out));
            TParsedTransaction a, b;
            a.SetAmountIn(in);
            a.SetAmountOut(out);
            b.SetAmount(-99);
            b.SetAmountOut(out);
            b.SetAmountIn(in);
            for (const TParsedTransaction* t : {&a, &b}) {
                EXPECT_EQ(bits(t->AmountIn()), bits(in));
                EXPECT_EQ(bits(t->AmountOut()), bits(out));
                EXPECT_EQ(bits(t->Amount()), bits(in - out));
            }
        }
    }
    const qint32 numbers[] = {0, 2, 8, 127, 128, -128, -129, 1000, INT_MAX, INT_MIN};
    for (qint32 first : numbers) {
        for (qint32 second : numbers) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
            TParsedTransaction t;
            t.SetTransactionType(first);
            t.SetCategory(second);
            EXPECT_EQ(t.TransactionType(), first);
            EXPECT_EQ(t.Category(), second);
            t.SetTransactionType(second);
            t.SetCategory(first);
            EXPECT_EQ(t.TransactionType(), second);
            EXPECT_EQ(t.Category(), first);
        }
    }
}
