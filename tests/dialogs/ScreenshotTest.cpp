// A dialog built on the base, rendered offscreen and saved as a PNG artefact
// (build folder: artifacts/ui/VxAcDialog.png). The Czech texts are checked for their
// glyphs in the fonts that render them.
#include "QtTestApp.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "os/Paths.h"
#include "ui/Resources.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include <filesystem>

#include "MissingGlyphs.h"
#include "support/BuildPaths.h"

using vxtest::missingGlyphs;

namespace {

// The words after the dash pack accented Czech letters into one string, so a font that lacks one
// of them is caught by missingGlyphs at the end of the test.
const QString kHeader = QStringLiteral("Předpona hladin – žluťoučký kůň úpěl ďábelské ódy");
// Compared with a tool tip after simplified(), so this text must itself have single spaces and
// none at its ends. The typographic quotes are checked for glyphs too.
const QString kTip = QStringLiteral("Dvě nebo tři písmena či číslice, např. „VC“ nebo „ZTI“; ř, š, č, ž, ý, á, í, é, ů");

// The controls are created without a parent; adding them to the layout installed on the dialog
// makes the dialog their owner, so the public pointers are valid as long as it lives.
class CVxDlgUkazka : public CVxAcDialog {
public:
    CVxDlgUkazka() : CVxAcDialog(4000, nullptr, kHeader.toStdWString(), IKONA_VYXCUT, 1135)
    {
        // Tips are registered by control id before the controls exist; the ids must match those
        // given with setControlId below.
        AddToolTip(1001, kTip.toStdWString());
        AddToolTip(1002, L"Sklon potrubí v promilích (‰)");
        setWindowTitle("Předpona hladin");
        auto* grid = new QGridLayout(this);
        // The top margin of 60 keeps the controls out of the strip where the base paints its
        // header.
        grid->setContentsMargins(20, 60, 20, 14);
        grid->setVerticalSpacing(8);

        auto* icon = new QLabel;
        icon->setPixmap(Ikona().pixmap(32, 32));
        grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);

        title = new QLabel("Globální předpona:");
        title->setFont(TucnyFont());
        grid->addWidget(title, 0, 1);
        prefix = new CCheckedEdit(KONTROLA_CISLICE_PISMENA);
        ui::setControlId(prefix, 1001);
        prefix->setText("VC");
        grid->addWidget(prefix, 0, 2);

        label = new QLabel("Sklon (‰):");
        grid->addWidget(label, 1, 1);
        slope = new CDoubleEdit(2, false, 0.0);
        ui::setControlId(slope, 1002);
        // The trailing x makes this no number, so CheckText has something to mark in the picture.
        slope->setText("12,5x");
        grid->addWidget(slope, 1, 2);

        check = new QCheckBox("Přejmenovat hladiny ve výkresu");
        check->setChecked(true);
        grid->addWidget(check, 2, 1, 1, 2);

        auto* buttons = new QDialogButtonBox;
        help = buttons->addButton("?", QDialogButtonBox::HelpRole);
        // The same id as the help id passed to the base constructor; this match is what makes the
        // base draw the button itself.
        ui::setControlId(help, 1135);
        help->setFixedWidth(32);
        buttons->addButton("OK", QDialogButtonBox::AcceptRole);
        buttons->addButton("Storno", QDialogButtonBox::RejectRole);
        grid->addWidget(buttons, 3, 0, 1, 3);
        resize(470, 230);
    }
    QLabel* title;
    QLabel* label;
    CCheckedEdit* prefix;
    CDoubleEdit* slope;
    QCheckBox* check;
    QPushButton* help;
};

// Qt shows tips in a private top-level class, so the window can only be found by its class name.
// Returns null when no tip is visible.
QWidget* toolTipWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QString(w->metaObject()->className()) == "QTipLabel")
            return w;
    return nullptr;
}

TEST(Screenshot, DialogWithHeaderIconToolTipsAndCzechText)
{
    CVxDlgUkazka d;
    d.show();
    QApplication::processEvents();
    ASSERT_FALSE(d.Ikona().isNull());
    ASSERT_EQ(d.prefix->toolTip().simplified(), kTip);
    d.slope->CheckText(); // "12.5x" is not a number: red on yellow

    const QImage dialog = d.grab().toImage();
    QToolTip::showText(d.prefix->mapToGlobal(QPoint(10, d.prefix->height())), d.prefix->toolTip(), d.prefix);
    QApplication::processEvents();
    QWidget* tipWindow = toolTipWindow();
    ASSERT_NE(tipWindow, nullptr);
    const QImage tip = tipWindow->grab().toImage();

    // The dialog with its tip below the edit, as the user sees it when the mouse rests there.
    const QPoint tipAt = d.prefix->mapTo(&d, QPoint(10, d.prefix->height() + 2));
    // Large enough for both images: a 470x230 dialog with a 400x40 tip at 150,95 needs 550x230,
    // since 150 + 400 exceeds 470 while 95 + 40 stays within 230.
    QImage shot(std::max(dialog.width(), tipAt.x() + tip.width()), std::max(dialog.height(), tipAt.y() + tip.height()),
                QImage::Format_ARGB32);
    shot.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&shot);
        p.drawImage(0, 0, dialog);
        p.drawImage(tipAt, tip);
    }
    const auto folder = std::filesystem::path(VX_BINARY_DIR) / "artifacts" / "ui";
    std::filesystem::create_directories(folder);
    const auto file = folder / "VxAcDialog.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(os::utf8FromPath(file)), "PNG"));
    // Hiding does not delete the tip window before events run again, so its font can still be read
    // below. Keep event processing out of the lines between.
    QToolTip::hideText();

    // An empty result means that no glyph is missing. These checks follow the save, so the picture
    // exists for looking at even when one fails.
    EXPECT_EQ(missingGlyphs(ui::toQFont(d.FontNormalni()), kHeader), QString());
    EXPECT_EQ(missingGlyphs(d.title->font(), d.title->text()), QString());
    EXPECT_EQ(missingGlyphs(d.label->font(), d.label->text()), QString());
    EXPECT_EQ(missingGlyphs(d.check->font(), d.check->text()), QString());
    EXPECT_EQ(missingGlyphs(tipWindow->font(), kTip), QString());
    EXPECT_EQ(missingGlyphs(d.font(), "Storno"), QString());
}

} // namespace
