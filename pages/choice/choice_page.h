#pragma once

#include "pages/choice/option_group_record.h"
#include "shell/page_sequencer.h"

#include <memory>
#include <optional>
#include <vector>

namespace cuaderno {

// A page of questions, each answered by picking one radio button of its group. The groups
// are built afresh at every entry and taken off on the first tick after the page is left.
// Every multiple-choice page runs this one behaviour over its own record.
class ChoicePage {
  public:
    // `siblings` are the kind's pages, this one included: a build first takes off any
    // earlier build still shown, whichever page made it.
    ChoicePage(PageSequencer& course, OptionGroupsRecord record,
               const std::vector<std::unique_ptr<ChoicePage>>& siblings);
    ChoicePage(const ChoicePage&) = delete;
    ChoicePage& operator=(const ChoicePage&) = delete;

    // Run at every entry to the page.
    void setUp();

  private:
    struct Group {
        QString name;                   // the name the group is made under: "group1", "group2", ...
        std::vector<ObjectId> options;  // the latest build's, in value order
        std::optional<int> choice;      // valorN / valorN_k
    };

    void build(int k);
    void restore(int k);
    void changed(int k, int value);  // handlerRbgN_k
    void watch(int k);               // loopN_k
    void takeOff(int k);
    void takeOffBuild();
    void handlePointerDown(const Event& event);  // pressionadoN
    std::optional<int> storedChoice(int k) const;
    void paint(int k, int chosen, Colour colour);

    PageSequencer& course_;
    OptionGroupsRecord record_;
    const std::vector<std::unique_ptr<ChoicePage>>& siblings_;
    std::vector<Group> groups_;
    QString handlerName_;
};

}  // namespace cuaderno
