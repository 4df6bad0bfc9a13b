#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

#include "services/FileDropConverter.h"
#include "ui/Color.h"
#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;
struct ShelfFileItem;

// The file shelf's panel: the shelf's files as a sideways row of tiles (icon,
// remove badge, name), then buttons that convert every file to PDF or PNG,
// send them nearby, or clear the shelf. Drawn from the shelf at each build.
struct NuvoDropExpandedView {
    const IslandViewModel& viewModel;
    const expanded::Frame& frame;

    ui::View body() const;

    // One action button: symbol and title on a capsule of the tint.
    static ui::View dropActionPill(const QString& symbol, const QString& title, const Color& tint,
                                   const QString& action);

    // Runs a click on one of the panel's buttons; false when the action is
    // none of this panel's. Without a converter, converting and previewing
    // do nothing.
    static bool perform(IslandViewModel& viewModel, FileDropConverter* converter, const QString& action);
    // Converts every shelf file, newest first; when anything was written,
    // shows the first written file in the file manager, closes the panel and
    // raises the notice. Nothing written: nothing else happens.
    static void convertFiles(IslandViewModel& viewModel, FileDropConverter& converter,
                             FileDropConverter::ConvertFormat format);

    // The file a drag that starts on a tile's icon carries; none elsewhere.
    static std::optional<QUrl> dragFile(const IslandViewModel& viewModel, const QString& action);

    // The actions of a tile's icon (preview, and drag) and of its badge.
    static QString previewAction(const QUuid& item);
    static QString removeAction(const QUuid& item);

    static constexpr double kIconSide = 34;
    static constexpr double kNameWidth = 60;
    static constexpr double kNoticeSeconds = 2.6;
    static inline const QString kPdfAction = QStringLiteral("shelf.toPDF");
    static inline const QString kPngAction = QStringLiteral("shelf.toPNG");
    static inline const QString kAirDropAction = QStringLiteral("shelf.airDrop");
    static inline const QString kClearAction = QStringLiteral("shelf.clear");
    static inline const QString kTilesID = QStringLiteral("shelf-tiles");
};

}  // namespace nuvora
