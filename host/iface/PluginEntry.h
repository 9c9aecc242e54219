#pragma once

#include "host/iface/HostContext.h"
#include "host/iface/IKavronDataProcessingService.h"
#include "host/iface/IProcessingInfoService.h"
#include "host/iface/ISchemaResolverService.h"
#include "host/iface/ISelectListService.h"
#include "host/iface/PluginRegistry.h"

#include <vector>

// The shapes of a form plug-in's exported entry points, as the host looks
// them up by name. Each getter returns a new service that the host owns and
// that owns the context it was given.
namespace tavik::plugin2::iface {

using InitializeFunc = bool (*)(PluginRegistry& registry);
using GetTypesFunc = void (*)(std::vector<int>& types);
using GetDataProcessingServiceFunc = IKavronDataProcessingService* (*)(HostContext* context);
using GetProcessingInfoServiceFunc = IProcessingInfoService* (*)(HostContext* context);
using GetSchemaResolverServiceFunc = ISchemaResolverService* (*)(HostContext* context);
using GetSelectListServiceFunc = ISelectListService* (*)(HostContext* context);

} // namespace tavik::plugin2::iface
