#include "pages/page_table.h"

#include "pages/typed/typed_answer_page.h"
#include "shell/listening_page.h"
#include "shell/shell_pages.h"

#include <vector>

namespace cuaderno {

namespace {

class Pages final : public CoursePages {
  public:
    std::vector<std::unique_ptr<TypedAnswerPage>> typedAnswer;
};

}  // namespace

std::unique_ptr<CoursePages> registerCoursePages(PageSequencer& course) {
    auto pages = std::make_unique<Pages>();
    for (int page = 1; page <= 90; ++page) {
        const QString& kind = course.content().page(page).kind;
        PageSequencer::SetUpRoutine routine;
        if (kind == QLatin1String("start")) {
            routine = [&course] { setUpStartPage(course); };
        } else if (kind == QLatin1String("menu")) {
            routine = [&course] { setUpUnitMenu(course); };
        } else if (kind == QLatin1String("unitCover") || kind == QLatin1String("stageCover")) {
            routine = [&course, page] { setUpCoverPage(course, page); };
        } else if (kind == QLatin1String("listening")) {
            routine = [&course, page] { setUpListeningPage(course, page); };
        } else if (kind == QLatin1String("wordAnswer") || kind == QLatin1String("letterDigit")) {
            TypedAnswerRecord record = TypedAnswerRecord::read(course.content().page(page));
            auto& typed = pages->typedAnswer.emplace_back(
                std::make_unique<TypedAnswerPage>(course, std::move(record)));
            routine = [typed = typed.get()] { typed->setUp(); };
        } else if (kind == QLatin1String("unitResult")) {
            routine = [&course, page] { setUpResultPage(course, page); };
        } else {
            routine = [&course, page] { setUpPlainPage(course, page); };
        }
        course.setSetUpRoutine(page, std::move(routine));
    }
    return pages;
}

}  // namespace cuaderno
