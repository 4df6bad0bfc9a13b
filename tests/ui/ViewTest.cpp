#include "ui/View.h"

#include <gtest/gtest.h>

#include "ui/Layout.h"

namespace nuvora::ui {
namespace {

View box(double w, double h) { return Fill(Color::white()).frame(w, h); }

LayoutResult laidOut(const View& v, double w = 300, double h = 200) {
    return layout(v, QSizeF(w, h), Alignment::topLeading);
}

TEST(ViewRow, ACapsuleRowIsOneClickTargetAndCutsItsTitle) {
    const View row = HStack(6, {
                                   Symbol("music.note", 13, FontWeight::semibold),
                                   Text(QStringLiteral("A rather long song title"), {12, FontWeight::medium}).lineLimit(1),
                                   Spacer(0),
                               })
                         .padding(Edge::horizontal, 10)
                         .frame({.height = 28})
                         .background(Capsule().fill(Color::black()))
                         .id("media.compact")
                         .action("expand");
    const LayoutResult r = layout(row.frame(120, 28), {300, 100});
    const LaidOutNode* pill = r.findId("media.compact");
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->frame, QRectF(90, 36, 120, 28));
    EXPECT_EQ(pill->kind, NodeKind::background);
    for (double x : {91.0, 150.0, 209.0}) EXPECT_EQ(r.hitTest({x, 50}), "expand") << x;
    EXPECT_EQ(r.hitTest({80, 50}), std::nullopt);
    const LaidOutNode* title = r.findText("A rather long song title");
    EXPECT_TRUE(title->truncated);
    EXPECT_LE(title->frame.right(), 200 + 1e-6) << "inside the padding";
}

TEST(ViewMarks, LandOnTheNodeTheyModify) {
    const LayoutResult r = laidOut(Text(QStringLiteral("Play")).id("title").action("toggle").opacity(0.5).opacity(0.5));
    const LaidOutNode* n = r.findId("title");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->kind, NodeKind::text);
    EXPECT_EQ(n->action, "toggle");
    EXPECT_DOUBLE_EQ(n->opacity, 0.25);
    EXPECT_EQ(r.findAction("toggle"), n);
}

TEST(ViewMarks, MarkAfterPaddingCoversThePaddedFrame) {
    const LayoutResult r = laidOut(box(20, 20).id("inner").padding(5).id("outer"));
    EXPECT_EQ(r.findId("outer")->frame, QRectF(0, 0, 30, 30));
    EXPECT_EQ(r.findId("inner")->frame, QRectF(5, 5, 20, 20));
}

TEST(ViewMarks, ASecondIdWrapsTheFirst) {
    const LayoutResult r = laidOut(box(20, 20).id("a").id("b"));
    ASSERT_NE(r.findId("a"), nullptr);
    ASSERT_NE(r.findId("b"), nullptr);
    EXPECT_EQ(r.findId("b")->kind, NodeKind::group);
    EXPECT_EQ(r.findId("a")->frame, r.findId("b")->frame);
}

TEST(ViewMarks, ScaleKeepsLayoutAndRecordsTheTransform) {
    const LayoutResult r = laidOut(box(40, 20).scaleEffect(0.5, UnitPoint::topLeading).id("s"));
    const LaidOutNode* n = r.findId("s");
    EXPECT_EQ(n->frame, QRectF(0, 0, 40, 20));
    EXPECT_EQ(n->transform.mapRect(n->frame), QRectF(0, 0, 20, 10));
}

TEST(ViewMarks, RotationAboutTheCentre) {
    const LayoutResult r = laidOut(box(40, 20).rotationEffect(90).id("r"));
    const LaidOutNode* n = r.findId("r");
    const QRectF turned = n->transform.mapRect(n->frame);
    EXPECT_NEAR(turned.width(), 20, 1e-9);
    EXPECT_NEAR(turned.height(), 40, 1e-9);
    EXPECT_NEAR(turned.center().x(), 20, 1e-9);
    EXPECT_NEAR(turned.center().y(), 10, 1e-9);
}

TEST(ViewEnvironment, FontAndColourReachEveryTextAndSymbol) {
    const Color red = systemColor(SystemColor::red);
    const View v = VStack({Text(QStringLiteral("a")), HStack({Symbol("timer"), Text(QStringLiteral("b"))})})
                       .font({15, FontWeight::bold})
                       .foreground(red);
    const LayoutResult r = laidOut(v);
    for (const char* t : {"a", "b"}) {
        const LaidOutNode* n = r.findText(QString::fromLatin1(t));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->color, red);
        EXPECT_EQ(n->font, (FontSpec{15, FontWeight::bold}));
    }
    const LaidOutNode* s = r.findSymbol("timer");
    EXPECT_EQ(s->font.size, 15);
    EXPECT_EQ(s->font.weight, FontWeight::bold);
    EXPECT_EQ(s->color, red);
    EXPECT_NEAR(s->frame.height(), 18, 1e-9);
}

TEST(ViewEnvironment, InnerValuesWin) {
    const Color blue = systemColor(SystemColor::blue);
    const View v = VStack({Text(QStringLiteral("inner"), {11}).foreground(blue), Text(QStringLiteral("outer"))})
                       .font({20})
                       .foreground(Color::black());
    const LayoutResult r = laidOut(v);
    EXPECT_EQ(r.findText("inner")->color, blue);
    EXPECT_EQ(r.findText("inner")->font.size, 11);
    EXPECT_EQ(r.findText("outer")->color, Color::black());
    EXPECT_EQ(r.findText("outer")->font.size, 20);
}

TEST(ViewEnvironment, DefaultsAreWhiteThirteenPoints) {
    const LayoutResult r = laidOut(Text(QStringLiteral("x")));
    EXPECT_EQ(r.root.color, Color::white());
    EXPECT_EQ(r.root.font, FontSpec{});
}

TEST(ViewTexts, InDrawingOrderWithoutHiddenOrTransparentOnes) {
    const View v = ZStack({VStack({Text(QStringLiteral("one")), Text(QStringLiteral("two")).hidden()}),
                           Text(QStringLiteral("three")).opacity(0), Text(QStringLiteral("four"))});
    EXPECT_EQ(laidOut(v).texts(), (QStringList{"one", "four"}));
}

TEST(ViewContainers, GeometryReaderBuildsForItsSize) {
    QSizeF seen;
    const View v = GeometryReader([&](const QSizeF& size) {
                       seen = size;
                       return Fill(Color::white()).frame(size.width() * 0.25, size.height()).id("bar");
                   }).frame(200, 6);
    const LayoutResult r = laidOut(v);
    EXPECT_EQ(seen, QSizeF(200, 6));
    EXPECT_EQ(r.findId("bar")->frame, QRectF(0, 0, 50, 6));
}

TEST(ViewContainers, ScrollViewShiftsAndClipsItsContent) {
    const View row = HStack(10, {box(50, 20).id("first"), box(50, 20), box(50, 20), box(50, 20).action("last")});
    const LayoutResult r = laidOut(ScrollView(Axis::horizontal, row, 40).frame({.width = 100}));
    const LaidOutNode* scroll = r.root.find([](const LaidOutNode& n) { return n.kind == NodeKind::scroll; });
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->frame, QRectF(0, 0, 100, 20));
    EXPECT_EQ(scroll->contentSize, QSizeF(230, 20));
    EXPECT_EQ(r.findId("first")->frame.x(), -40);
    EXPECT_EQ(r.hitTest({190, 10}), std::nullopt) << "content beyond the scroll view is not hit";
}

TEST(ViewContainers, EmptyViewTakesNoSpace) {
    EXPECT_EQ(sizeThatFits(View(), ProposedSize::of({100, 100})), QSizeF(0, 0));
    EXPECT_EQ(sizeThatFits(VStack(4, {View(), box(10, 10), View()}), {}), QSizeF(10, 10));
}

TEST(ViewShapes, DetailsOfTheViewAreReadable) {
    const LayoutResult r = laidOut(
        ZStack({Circle().stroke(Color::white(0.26), StrokeStyle{.lineWidth = 3, .cap = LineCap::round}).id("ring"),
                RoundedRectangle(8, CornerStyle::continuous).fill(LinearGradient{{Color::white(), Color::black()}}).id("card"),
                Fill(Color::black()).blur(4).id("blur"), Fill(Color::black()).shadow(Color::black(0.3), 6, 0, 2).id("shadow")})
            .frame(40, 40));
    const LaidOutNode* ring = r.findId("ring");
    ASSERT_NE(ring->stroke(), nullptr);
    EXPECT_EQ(ring->stroke()->lineWidth, 3);
    EXPECT_EQ(ring->shape()->kind(), Shape::Kind::circle);
    EXPECT_EQ(ring->color, Color::white(0.26));
    const LaidOutNode* card = r.findId("card");
    EXPECT_EQ(card->stroke(), nullptr);
    EXPECT_EQ(card->shape()->cornerStyle(), CornerStyle::continuous);
    EXPECT_NE(std::get_if<LinearGradient>(card->paint()), nullptr);
    EXPECT_EQ(r.findId("blur")->kind, NodeKind::blur);
    EXPECT_EQ(r.findId("blur")->effectRadius(), 4);
    EXPECT_EQ(r.findId("shadow")->effectOffset(), QPointF(0, 2));
    EXPECT_EQ(r.findId("shadow")->color, Color::black(0.3));
}

}  // namespace
}  // namespace nuvora::ui
