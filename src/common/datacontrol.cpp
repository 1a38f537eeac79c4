#include "common/datacontrol.h"

#include "common/platform.h"

#include <QCoreApplication>
#include <QFile>
#include <dlfcn.h>

namespace {
constexpr char kModuleName[] = QUILLNEST_DATACONTROL_MODULE;
// Where the installed program keeps it, from the binary's folder.
constexpr char kModuleFromBinary[] = QUILLNEST_MODULE_FROM_BINARY;

void *loadModuleAt(const QString &path) {
    return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

// Beside the binary, as the build tree has it, else where the program is
// installed. Always by its full path: a bare name would search the
// system's library folders and LD_LIBRARY_PATH.
void *loadModule() {
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    void *module = loadModuleAt(folder + QLatin1String(kModuleName));
    return module != nullptr ? module : loadModuleAt(folder + QLatin1String(kModuleFromBinary));
}
} // namespace

std::unique_ptr<DataControl> connectDataControl(DataControlListener &listener) {
    // Through XWayland and on X11 the X server holds the clipboard.
    if (!nativeWayland())
        return nullptr;
    void *module = loadModule();
    if (module == nullptr)
        return nullptr;
    const auto connect = reinterpret_cast<DataControlConnect>(dlsym(module, kDataControlConnect));
    DataControl *connection = connect != nullptr ? connect(&listener) : nullptr;
    // A connection runs the module's code for the rest of the program's life.
    if (connection == nullptr)
        dlclose(module);
    return std::unique_ptr<DataControl>(connection);
}
