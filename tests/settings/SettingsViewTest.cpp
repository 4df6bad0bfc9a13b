#include <QImage>

#include <gtest/gtest.h>

#include "model/AppSettings.h"
#include "settings/SettingsView.h"
#include "support/FakeSettingsBackend.h"

namespace nuvora::testing {
namespace {

TEST(SettingsViewTest, ATitleAndAPlaceholderCardFillTheWindow) {
    FakeSettingsBackend store;
    AppSettings settings(store);
    SettingsView view(settings);
    view.resize(SettingsView::kSize);
    EXPECT_EQ(view.sizeHint(), QSize(760, 610));
    EXPECT_EQ(SettingsView::titleText(), QStringLiteral("Nuvora Island Pro Settings"));
    const QRectF card = view.placeholderCardRect();
    EXPECT_GT(card.top(), view.titleRect().bottom());
    EXPECT_TRUE(QRectF(0, 0, 760, 610).contains(card));
}

TEST(SettingsViewTest, FollowsTheLook) {
    FakeSettingsBackend store;
    AppSettings settings(store);
    SettingsView view(settings);
    view.resize(SettingsView::kSize);
    auto corner = [&view] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        return image.pixelColor(QPoint(2, 2));
    };
    settings.setAppearanceMode(AppAppearanceMode::dark);
    EXPECT_LT(corner().lightnessF(), 0.1);
    settings.setAppearanceMode(AppAppearanceMode::light);
    EXPECT_GT(corner().lightnessF(), 0.9);
}

}  // namespace
}  // namespace nuvora::testing
