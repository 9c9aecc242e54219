#pragma once

#include <cstdint>

namespace tavik::digest {

// Incremental MD5 message digest. Finalising does not reset the object: a
// further update continues from the padded state, so a fresh digest needs a
// fresh object.
class MD5 {
public:
    MD5();
    virtual ~MD5() = default;

    void update(const void* data, uint32_t length);
    void update(const void* data, uint32_t offset, uint32_t length);

    // The 16 digest bytes, valid while the object lives.
    const uint8_t* digest();
    const uint8_t* digest(const void* data, uint32_t offset, uint32_t length);

private:
    void transform(const uint8_t block[64]);

    uint32_t count_[2];
    uint32_t state_[4];
    uint8_t buffer_[64];
    uint8_t digest_[16];
};

} // namespace tavik::digest
