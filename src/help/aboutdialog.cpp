/*
 * Builds the whole dialog in its constructor from the texts of the AboutBox and the figures of the
 * SystemInfo. Both are read only there, so later changes to them do not show. The widgets are
 * children of the dialog and go with it; a grid sets them in a column beside the icon, with the
 * button row beneath.
 */
#include "help/aboutdialog.h"

#include "common/appicon.h"
#include "common/modalbox.h"
#include "help/aboutbox.h"
#include "help/urllabel.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kIconSide = 32;
constexpr int kAppNamePoints = 22;
// A wrapped label's height depends on its width, so the two that wrap get a fixed one and the
// dialog's size can be settled before it shows.
constexpr int kTextWidth = 300;

// Hands the label back so that it can be named where it is made. The name is for finding the
// widget, not for display.
QLabel *named(QLabel *label, const char *name) {
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

AboutDialog::AboutDialog(const AboutBox &settings, const SystemInfo &info, const QFont &font)
    : QDialog(nullptr, modalBoxFlags()) {
    // Without a parent it stays on the screen when the main window is in the
    // tray; and closing it must never end a program that lives there.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Without a parent, window modality would have no window to block.
    setWindowModality(Qt::ApplicationModal);
    keepModalBoxInSight(this);
    setWindowTitle(settings.CaptionTitle);
    // Set before the labels are made, which inherit it; the larger and underlined fonts below
    // start from it too.
    setFont(font);
    const QIcon icon = applicationIcon();
    setWindowIcon(icon);

    auto *iconLabel = named(new QLabel(this), "icon");
    iconLabel->setPixmap(icon.pixmap(kIconSide, kIconSide));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *appname = named(new QLabel(settings.Appname, this), "appname");
    QFont big = appname->font();
    big.setPointSize(kAppNamePoints);
    big.setBold(true);
    appname->setFont(big);

    auto *version = named(
        new QLabel(QCoreApplication::translate("AboutDialog", "Version %1").arg(settings.Version),
                   this),
        "version");
    auto *description = named(new QLabel(settings.Description, this), "description");
    description->setWordWrap(true);
    description->setFixedWidth(kTextWidth);

    auto *jump = new UrlLabel(this);
    jump->setObjectName(QStringLiteral("jump"));
    jump->setText(settings.Jump);
    // The text shown and the URL are set separately, so both must change together.
    jump->URL = settings.Jump;
    QFont linkFont = jump->font();
    linkFont.setUnderline(true);
    jump->setFont(linkFont);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto *memory = named(new QLabel(info.memory, this), "memory");
    auto *platform = named(new QLabel(info.platform, this), "platform");
    platform->setWordWrap(true);
    platform->setFixedWidth(kTextWidth);

    auto *buttons = new QDialogButtonBox(this);
    // The accept role is what makes a click emit accepted(), connected below.
    QPushButton *ok = buttons->addButton(QCoreApplication::translate("AboutDialog", "OK"),
                                         QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true); // Enter; Esc rejects, which closes the box the same way
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    // Holds the dialog at the size its contents need, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // The icon spans the rows of the name and the version, so its height does not stretch the
    // first alone.
    grid->addWidget(iconLabel, 0, 0, 2, 1);
    int row = 0;
    QWidget *const column[] = {appname, version, description, jump, rule, memory, platform};
    // The order of the array is the order on the screen. Seven widgets take rows 0 to 6, which
    // leaves row at 7 for the buttons across both columns.
    for (QWidget *w : column)
        grid->addWidget(w, row++, 1);
    grid->addWidget(buttons, row, 0, 1, 2);
    ok->setFocus();
}
