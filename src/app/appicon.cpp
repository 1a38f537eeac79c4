/*
 * Builds one icon from PNG resources named by pixel size: 16 loads `:/icons/quillnest-16.png`.
 */
#include "app/appicon.h"

#include <QString>

QIcon applicationicon() {
    static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64};
    QIcon icon;
    for (int size : kSizes)
        icon.addFile(QStringLiteral(":/icons/quillnest-%1.png").arg(size), QSize(size, size));
    return icon;
}
