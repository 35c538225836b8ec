#pragma once

#include "content/course_content.h"

#include <QStringList>

#include <vector>

namespace cuaderno {

// One typed-answer page as its content gives it: the answers each box accepts and the
// settings in which the pages of the kind differ from one another.
struct TypedAnswerRecord {
    int page = 0;
    // Per box, in box order: the texts that make the box right, compared as they stand.
    std::vector<QStringList> accepted;
    bool upperCaseAtVerify = false;
    // Capitals before anything else at every pointer-down, wherever it lands.
    bool upperCaseAtEveryPointerDown = false;
    int award = 0;    // per right box, once for the life of the store
    int penalty = 0;  // per wrong, non-empty box, at every verify
    bool hintsButtonHidden = false;

    int boxCount() const { return int(accepted.size()); }

    // Reads the page's record and checks that its layout holds what the kind touches.
    // Throws ContentError naming the file and the field.
    static TypedAnswerRecord read(const PageContent& content);
};

}  // namespace cuaderno
