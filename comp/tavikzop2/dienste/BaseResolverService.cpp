/*
 * Answers the host's schema requests from two sources: a fixed table of generator functions and a
 * map filled through registerSchema. It stores just the addresses of the generator table, the
 * names and the schema data, so all of these must outlive the service.
 */
#include "comp/tavikzop2/dienste/BaseResolverService.h"

namespace tavik::zop2 {

BaseResolverService::BaseResolverService(tavik::plugin2::iface::HostContext* context,
                                         const GeneratorEintrag* generatoren, std::size_t anzahl,
                                         const char* schemaName, const char* zweiterSchemaName, const char* version)
    : BasePluginService(context), generatoren_(generatoren), anzahlGeneratoren_(anzahl), schemaName_(schemaName),
      zweiterSchemaName_(zweiterSchemaName), version_(version)
{
}

// With the three texts null, both name getters answer false and the version is "NN".
BaseResolverService::BaseResolverService(tavik::plugin2::iface::HostContext* context,
                                         const GeneratorEintrag* generatoren, std::size_t anzahl)
    : BaseResolverService(context, generatoren, anzahl, nullptr, nullptr, nullptr)
{
}

bool BaseResolverService::getSchemaName(std::string& name)
{
    if (schemaName_ == nullptr) return false;
    name = schemaName_;
    return true;
}

bool BaseResolverService::getSecondSchemaName(std::string& name)
{
    if (zweiterSchemaName_ == nullptr) return false;
    name = zweiterSchemaName_;
    return true;
}

// Generators are asked first, in table order, so they win over a registered schema of the same
// name. When nothing matches, plain is 0 while daten and compressed keep the caller's values.
bool BaseResolverService::resolveSchema(std::string name, const unsigned char*& daten, uint64_t& plain,
                                        uint64_t& compressed)
{
    plain = 0;
    for (std::size_t i = 0; i < anzahlGeneratoren_; ++i) {
        if (generatoren_[i].name == name) {
            daten = generatoren_[i].generator(plain, compressed);
            return true;
        }
    }
    auto it = schemas_.find(name);
    if (it == schemas_.end()) return false;
    daten = it->second.daten;
    plain = it->second.plain;
    compressed = it->second.compressed;
    return true;
}

std::string BaseResolverService::getSchemaVersion()
{
    return version_ == nullptr ? std::string("NN") : std::string(version_);
}

std::string BaseResolverService::getSchemaExtra() { return {}; }

void BaseResolverService::registerSchema(const std::string& name, const unsigned char* daten, uint64_t compressed,
                                         uint64_t plain)
{
    // Takes compressed before plain, the reverse of resolveSchema; both are uint64_t, so the
    // compiler would not notice a swap.
    schemas_.emplace(name, Schema{daten, compressed, plain});
}

void registerEmbeddedSchemas(BaseResolverService& service, const unsigned char* const* daten, const char* const* namen,
                             const uint64_t* gepackt, const uint64_t* entpackt)
{
    // The null address ends the loop before the other tables are read, so each of them needs an
    // entry per address.
    for (std::size_t i = 0; daten[i] != nullptr; ++i)
        service.registerSchema(namen[i], daten[i], gepackt[i], entpackt[i]);
}

} // namespace tavik::zop2
