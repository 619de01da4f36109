#pragma once

#include <QString>

#include <cstdint>

namespace ledgrin {

// The texts of a transaction that most statement rows leave empty, kept aside:
// one small node per text that was ever given a value, none at all for a row
// that sets none of them. A bank row with a date, memo and amount carries one
// pointer here instead of a score of empty strings.
class TFieldTexts {
public:
    enum class TField : std::uint8_t {
        RawJustCategory,
        RawName,
        RawMemo,
        MappedPayee,
        MappedCategory,
        Reference,
        Reference2,
        CheckNum,
        TransType,
        Currency,
        NameType,
        RawClass,
        ParentClass,
        IIFType,
        RawTag,
        Address,
        Address2,
        Cleared,
        Reimbursed,
        InvestmentAction,
        RawInvestmentAction,
        SecurityName,
        SecurityID,
        Ticker,
        SecurityType,
        OptionSellType,
        OptionBuyType,
        Entry,
        InvItem,
        // The date as written, when it is not kept among the interned texts.
        RawDate,
    };

    TFieldTexts() = default;
    ~TFieldTexts();
    TFieldTexts(const TFieldTexts&) = delete;
    TFieldTexts& operator=(const TFieldTexts&) = delete;

    // The text of field; an empty one when it was never set. The reference stays
    // valid, and follows later writes of that field, until this object goes:
    // nodes are never moved or freed before then.
    // Most records have no such text at all: that is told here, without a call.
    const QString& Get(TField field) const { return FFirst ? Listed(field) : kNoText; }
    // Stores value; an empty value for a field without a node allocates nothing.
    void Set(TField field, const QString& value);

private:
    struct TNode;
    TNode* Find(TField field) const;
    const QString& Listed(TField field) const;
    static const QString kNoText;
    TNode* FFirst = nullptr;
};

} // namespace ledgrin
