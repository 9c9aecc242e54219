#pragma once

#include "host/iface/HostContext.h"
#include "host/iface/IFileSystemObject.h"
#include "host/iface/IHersteller.h"
#include "host/iface/LogService.h"
#include "host/iface/ProgressReporter.h"
#include "host/iface/SchluesselCheck.h"
#include "host/iface/SettingsService.h"

namespace tavik::plugin2::iface {

// Numbers of the host's services.
inline constexpr int kServiceSettings = 1;
inline constexpr int kServiceFileSystem = 3;
inline constexpr int kServiceProgress = 4;
inline constexpr int kServiceSchluesselCheck = 6;
inline constexpr int kServiceHersteller = 7;
inline constexpr int kServiceLog = 8;

// The untyped form in which the host hands out a factory; FactoryOf gives
// the type each number's factory really has.
using FactoryFunc = void (*)();

using SettingsFactory = SettingsService* (*)(HostContext*);
using FileSystemFactory = IFileSystemObject* (*)(HostContext*);
using ProgressFactory = ProgressReporter* (*)(HostContext*);
using SchluesselCheckFactory = SchluesselCheck* (*)(HostContext*);
using HerstellerFactory = IHersteller* (*)(HostContext*);
using LogFactory = LogService* (*)();

// The factory of a host service, or null when the host does not offer it.
// Any factory may also answer null.
FactoryFunc getFactoryFuncById(int id);

template <int Id>
struct FactoryOf;
template <>
struct FactoryOf<kServiceSettings> {
    using type = SettingsFactory;
};
template <>
struct FactoryOf<kServiceFileSystem> {
    using type = FileSystemFactory;
};
template <>
struct FactoryOf<kServiceProgress> {
    using type = ProgressFactory;
};
template <>
struct FactoryOf<kServiceSchluesselCheck> {
    using type = SchluesselCheckFactory;
};
template <>
struct FactoryOf<kServiceHersteller> {
    using type = HerstellerFactory;
};
template <>
struct FactoryOf<kServiceLog> {
    using type = LogFactory;
};

// getFactoryFuncById with the factory's own type.
template <int Id>
typename FactoryOf<Id>::type getFactory()
{
    return reinterpret_cast<typename FactoryOf<Id>::type>(getFactoryFuncById(Id));
}

} // namespace tavik::plugin2::iface
