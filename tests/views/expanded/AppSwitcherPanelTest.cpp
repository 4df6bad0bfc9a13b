/*
 * Tests the application switcher at three levels: the static rules that pick and mark
 * applications, the panel with its cells and actions, and the panel inside the island container
 * with real pointer and wheel input. Cell ids and actions are both built from the process id,
 * which lets a test find a cell, trigger it and compare the id that reaches the fake workspace.
 * The workspace's list has to be filled before the panel is opened or the island expanded.
 */
#include <QImage>

#include <gtest/gtest.h>

#include "support/ExpandedPanelFixture.h"
#include "views/expanded/NuvoSwitcherExpandedView.h"
#include "window/IslandContainerView.h"

namespace nuvora::testing {
namespace {

using Switcher = NuvoSwitcherExpandedView;
using ui::LaidOutNode;
using ui::NodeKind;

// The default icon is a null QImage, which stands for an application without one; its cell then
// has no image node.
RunningApplication app(qint64 pid, const char* name, const char* id, bool regular = true, QImage icon = {}) {
    return {pid, QString::fromUtf8(name), QString::fromUtf8(id), regular, std::move(icon)};
}

QImage icon(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves the pixels of a newly sized image uninitialised, so they are filled before
    // use.
    image.fill(Qt::red);
    return image;
}

std::vector<qint64> pids(const std::vector<RunningApplication>& apps) {
    std::vector<qint64> out;
    for (const auto& a : apps) out.push_back(a.processID);
    return out;
}

TEST(AppSwitcherRulesTest, RegularApplicationsOtherThanThisProgramGetACell) {
    const std::vector<RunningApplication> running{
        app(1, "Files", "org.gnome.Nautilus"),
        app(2, "Tray helper", "nm-applet", false),  // no user interface of its own
        app(3, "Nuvora Island Pro", "nuvora-island"),
        app(4, "Unnamed", ""),
        app(5, "Editor", "org.gnome.gedit"),
    };
    // Process 2 is missing from all rows because it is not a regular application. The rest depends
    // on comparing identifiers, not names: with an empty own identifier, process 3 stays and the
    // unnamed process 4 is the one that matches and goes.
    const struct {
        const char* own;
        std::vector<qint64> shown;
    } cases[] = {
        {"nuvora-island", {1, 4, 5}},
        {"", {1, 3, 5}},  // without an identifier of our own, those without one go
        {"org.gnome.gedit", {1, 3, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pids(Switcher::shownApplications(running, QString::fromUtf8(c.own))), c.shown) << c.own;
    }

    const struct {
        const char* id;
        const char* front;
        bool frontmost;
    } fronts[] = {{"org.gnome.gedit", "org.gnome.gedit", true},
                  {"org.gnome.gedit", "org.gnome.Nautilus", false},
                  {"", "", false}};  // no identifier: never marked
    for (const auto& c : fronts) {
        EXPECT_EQ(Switcher::isFrontmost(app(1, "x", c.id), QString::fromUtf8(c.front)), c.frontmost) << c.id;
    }

    // Building an action and parsing it back must return the same process id. The parser has to
    // refuse a missing number, digits followed by other characters, and actions of other panels,
    // so that no wrong process is brought forward.
    EXPECT_EQ(Switcher::activatedProcess(Switcher::activationAction(4242)), 4242);
    EXPECT_EQ(Switcher::activatedProcess(QStringLiteral("switcher.activate.")), std::nullopt);
    EXPECT_EQ(Switcher::activatedProcess(QStringLiteral("switcher.activate.12x")), std::nullopt);
    EXPECT_EQ(Switcher::activatedProcess(QStringLiteral("call.end")), std::nullopt);
}

struct AppSwitcherPanelTest : ExpandedPanelFixture {
    // Gives null when the cell holds no node of that kind, which the icon check relies on.
    const LaidOutNode* child(const LaidOutNode& cell, NodeKind kind) {
        return cell.find([kind](const LaidOutNode& n) { return n.kind == kind; });
    }
};

TEST_F(AppSwitcherPanelTest, CellsFollowTheWorkspaceOrderAndMarkTheFrontmostApplication) {
    // The process ids 30, 10, 20 and the names are in neither numeric nor alphabetical order, so a
    // sorted row would fail. The icons of 128 and 16 pixels make the fitting work both downwards
    // and upwards.
    f.workspace.running = {app(30, "Files", "org.gnome.Nautilus", true, icon(128)),
                           app(10, "", "org.example.nameless"),
                           app(20, "Editor", "org.gnome.gedit", true, icon(16)),
                           app(40, "Helper", "helper", false)};
    f.workspace.activate(QStringLiteral("org.gnome.gedit"));
    f.advance(0.1);
    const auto laid = open(ActiveLiveActivity::appSwitcher);
    ASSERT_NE(laid.findId(QStringLiteral("NuvoSwitcherExpandedView")), nullptr);

    std::vector<double> lefts;
    for (const qint64 pid : {30, 10, 20}) lefts.push_back(laid.findId(Switcher::cellID(pid))->frame.left());
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
    // The helper is not a regular application, so it gets no cell although it is in the
    // workspace's list.
    EXPECT_EQ(laid.findId(Switcher::cellID(40)), nullptr);
    EXPECT_NE(laid.findText(QStringLiteral("App")), nullptr) << "a nameless application";

    const struct {
        qint64 pid;
        const char* label;
        bool frontmost;
        bool hasIcon;
    } cells[] = {{30, "Files", false, true}, {10, "App", false, false}, {20, "Editor", true, true}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.label);
        const LaidOutNode* cell = laid.findId(Switcher::cellID(c.pid));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->action, Switcher::activationAction(c.pid));
        const LaidOutNode* text = cell->findText(QString::fromUtf8(c.label));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->font.weight, c.frontmost ? FontWeight::bold : FontWeight::medium);
        EXPECT_DOUBLE_EQ(text->font.size, 9.5);
        EXPECT_EQ(text->color, c.frontmost ? Color::white() : Color::white(0.68));
        EXPECT_EQ(text->lineCount, 1);
        // The name's 54-point frame and 4 points around it make the cell.
        EXPECT_DOUBLE_EQ(cell->frame.width(), 54 + 2 * 4);
        const LaidOutNode* image = child(*cell, NodeKind::image);
        EXPECT_EQ(image != nullptr, c.hasIcon);
        if (image) {
            // Fitted to 38 x 38, whatever size the desktop gave.
            EXPECT_DOUBLE_EQ(image->frame.width(), 38);
            EXPECT_DOUBLE_EQ(image->frame.height(), 38);
        }
        // The dot and the cell's background are lit only for the frontmost.
        const auto shapes = cell->findAll([](const LaidOutNode& n) { return n.kind == NodeKind::shape; });
        // Both shapes exist in unmarked cells too, only in a clear colour, so a change of the
        // frontmost application does not alter a cell's size. The indices follow the order in the
        // tree, background before dot; adding a shape to the cell means changing them.
        ASSERT_EQ(shapes.size(), 2u);
        const LaidOutNode* background = shapes[0];
        const LaidOutNode* dot = shapes[1];
        EXPECT_EQ(dot->frame.size(), QSizeF(4, 4));
        EXPECT_EQ(dot->color, c.frontmost ? Color::white() : Color::clear());
        EXPECT_EQ(background->color, c.frontmost ? Color::white(0.14) : Color::clear());
        EXPECT_EQ(background->frame, cell->frame);
    }
}

TEST_F(AppSwitcherPanelTest, ClickingACellGivesTheHapticBringsTheAppForwardAndCollapses) {
    f.workspace.running = {app(20, "Editor", "org.gnome.gedit"), app(30, "Files", "org.gnome.Nautilus")};
    f.workspace.activate(QStringLiteral("org.gnome.gedit"));
    f.advance(0.1);
    for (const qint64 pid : {30, 20}) {  // the frontmost one too
        SCOPED_TRACE(pid);
        // Opened again for each click, because the click before collapsed the island.
        const auto laid = open(ActiveLiveActivity::appSwitcher);
        ASSERT_TRUE(f.presentation().isExpanded());
        // Read after opening, so that feedback given on the way there does not count towards the
        // one expected from the click.
        const int haptics = f.haptics.alignmentFeedbackCount;
        // Emptied so that the comparison below sees this click alone and would also catch a
        // process activated twice.
        f.workspace.activatedProcesses.clear();
        ASSERT_TRUE(actions.perform(laid.findId(Switcher::cellID(pid))->action));
        EXPECT_EQ(f.haptics.alignmentFeedbackCount, haptics + 1);
        EXPECT_EQ(f.workspace.activatedProcesses, std::vector<qint64>{pid});
        EXPECT_FALSE(f.presentation().isExpanded());
    }
}

// The island container routes the pointer: a long row scrolls sideways under
// the wheel and the touchpad, and is never taken for a swipe.
struct AppSwitcherInIslandTest : IslandViewModelFixture, ::testing::Test {
    // Must stay declared before the view, which is given its address. Members are built in order
    // of declaration and destroyed in reverse, so the signaller outlives the view.
    FakeProcessSignaller signaller;
    IslandContainerView view{*vm, spectrum, update, scheduler, clock,
                             ExpandedPanelActions::Platform{&workspace, &signaller, &executor}};
    double cellLeft(const ui::LayoutResult& laid, qint64 pid) { return laid.findId(Switcher::cellID(pid))->frame.left(); }
};

TEST_F(AppSwitcherInIslandTest, ManyApplicationsScrollSidewaysAndNoneIsCut) {
    for (qint64 pid = 1; pid <= 14; ++pid) {
        workspace.running.push_back({pid, QStringLiteral("App %1").arg(pid), QStringLiteral("id.%1").arg(pid)});
    }
    vm->expand(ActiveLiveActivity::appSwitcher);
    // Lets the expansion finish, so that the frames read next are the final ones.
    advance(2);
    auto laid = view.layout();
    const LaidOutNode* list = laid.findId(Switcher::kListID);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->kind, NodeKind::scroll);
    EXPECT_EQ(list->scrollAxis, ui::Axis::horizontal);
    // Fourteen cells of 62 points need at least 868 points, more than the list offers. Without
    // this overflow the scroll steps below would have nothing to move.
    EXPECT_GT(list->contentSize.width(), list->frame.width());
    // Cells beyond the visible part must still be in the layout, as they are reached by scrolling
    // and not dropped.
    for (qint64 pid = 1; pid <= 14; ++pid) EXPECT_NE(laid.findId(Switcher::cellID(pid)), nullptr) << pid;

    // Copied out as a point because list points into laid, which the loop replaces. The list's own
    // frame stays put while its content moves, so the point remains over it.
    const QPointF over = list->frame.center();
    const double first = cellLeft(laid, 1);
    // The steps build on one another: 30, then 30 + 48 = 78, then back by 78 to 0, where a further
    // 200 has no effect. The wheel step has only a vertical delta and still moves the row
    // sideways.
    const struct {
        const char* what;
        QPointF delta;
        double moved;  // how far the row has moved left in all
    } scrolls[] = {
        {"a touchpad swipe to the left", {-30, 0}, 30},
        {"a plain wheel notch down", {0, -48}, 78},
        {"back to the right", {78, 0}, 0},
        {"not past the start", {200, 0}, 0},
    };
    for (const auto& s : scrolls) {
        SCOPED_TRACE(s.what);
        EXPECT_TRUE(view.scrolled(over, s.delta));
        laid = view.layout();
        EXPECT_DOUBLE_EQ(first - cellLeft(laid, 1), s.moved);
        // The same sideways movement must not be read as a swipe that would leave or change the
        // panel.
        EXPECT_EQ(presentation(), IslandPresentationState::expanded(ActiveLiveActivity::appSwitcher));
    }

    // Scrolled along, a click lands on the cell drawn under the pointer.
    EXPECT_TRUE(view.scrolled(over, {-100, 0}));
    laid = view.layout();
    // Taken from the layout after scrolling. Hit testing that ignored the offset would look 100
    // points earlier in the row, more than one 62-point cell, and activate another application.
    const QPointF third = laid.findId(Switcher::cellID(3))->frame.center();
    view.pointerPressed(third);
    view.pointerReleased(third);
    EXPECT_EQ(workspace.activatedProcesses, std::vector<qint64>{3});
    EXPECT_FALSE(presentation().isExpanded());
}

}  // namespace
}  // namespace nuvora::testing
