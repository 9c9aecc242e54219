#pragma once

#include "comp/tavikzop2/dienste/BasePluginService.h"
#include "host/iface/ISchemaResolverService.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tavik::zop2 {

// Hands out the form's XML schemas by file name, still zlib-packed, with
// both sizes; the host unpacks them.
class BaseResolverService : public BasePluginService<tavik::plugin2::iface::ISchemaResolverService> {
public:
    // Writes the plain and compressed sizes and answers the data's address.
    using SchemaGenerator = const unsigned char* (*)(uint64_t& plain, uint64_t& compressed);
    struct GeneratorEintrag {
        std::string name;
        SchemaGenerator generator;
    };

    BaseResolverService(tavik::plugin2::iface::HostContext* context, const GeneratorEintrag* generatoren,
                        std::size_t anzahl, const char* schemaName, const char* zweiterSchemaName, const char* version);
    BaseResolverService(tavik::plugin2::iface::HostContext* context, const GeneratorEintrag* generatoren,
                        std::size_t anzahl);

    bool getSchemaName(std::string& name) override;
    bool getSecondSchemaName(std::string& name) override;
    bool resolveSchema(std::string name, const unsigned char*& daten, uint64_t& plain, uint64_t& compressed) override;
    std::string getSchemaVersion() override;
    std::string getSchemaExtra() override;

    // Enters an embedded schema; a name already entered keeps its first entry.
    void registerSchema(const std::string& name, const unsigned char* daten, uint64_t compressed, uint64_t plain);

private:
    struct Schema {
        const unsigned char* daten;
        uint64_t compressed;
        uint64_t plain;
    };

    const GeneratorEintrag* generatoren_;
    std::size_t anzahlGeneratoren_;
    std::map<std::string, Schema> schemas_;
    const char* schemaName_;
    const char* zweiterSchemaName_;
    const char* version_;
};

// Enters the schemas of four parallel tables; the address table ends with null.
void registerEmbeddedSchemas(BaseResolverService& service, const unsigned char* const* daten, const char* const* namen,
                             const uint64_t* gepackt, const uint64_t* entpackt);

} // namespace tavik::zop2
