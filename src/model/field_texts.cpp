/*
 * Keeps rarely set texts in a singly linked list, with new nodes pushed at the front. Nodes are
 * found by a linear search on the field and are freed together only by the destructor.
 */
#include "model/field_texts.h"

namespace ledgrin {

struct TFieldTexts::TNode {
    TNode* Next;
    TField Field;
    QString Text;
};

TFieldTexts::~TFieldTexts() {
    while (FFirst) {
        TNode* next = FFirst->Next;
        delete FFirst;
        FFirst = next;
    }
}

TFieldTexts::TNode* TFieldTexts::Find(TField field) const {
    for (TNode* node = FFirst; node; node = node->Next)
        if (node->Field == field)
            return node;
    return nullptr;
}

const QString TFieldTexts::kNoText;

const QString& TFieldTexts::Listed(TField field) const {
    const TNode* node = Find(field);
    return node ? node->Text : kNoText;
}

void TFieldTexts::Set(TField field, const QString& value) {
    if (TNode* node = Find(field)) {
        // An existing node is overwritten even by an empty value, so references already handed out
        // by Get see the change.
        node->Text = value;
        return;
    }
    if (value.isEmpty())
        return;
    FFirst = new TNode{FFirst, field, value};
}

} // namespace ledgrin
