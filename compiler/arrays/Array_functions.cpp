#include "compiler/arrays/Array_functions.h"

#include "compiler/arrays/Array_element_steps.h"

using array_steps::store_arguments;

void put_array_Bytein_ByteArray_NumIndex(const std::string& value, const std::string& array,
                                         const std::string& index) {
    call_member("put_array_Bytein_ByteArray_NumIndex", store_arguments(value, 0, array, index, 0));
}

void put_array_Bytein_ByteArray_ByteIndex(const std::string& value, const std::string& array,
                                          const std::string& index) {
    call_member("put_array_Bytein_ByteArray_ByteIndex", store_arguments(value, 0, array, index, 0));
}

void put_array_Bytein_ByteArray_WordIndex(const std::string& value, const std::string& array,
                                          const std::string& index) {
    call_member("put_array_Bytein_ByteArray_WordIndex", store_arguments(value, 0, array, index, 0));
}

void put_array_Bytein_ByteArray_BitIndex(const std::string& value, const std::string& array,
                                         const std::string& index, std::uint8_t bit) {
    call_member("put_array_Bytein_ByteArray_BitIndex",
                store_arguments(value, 0, array, index, bit));
}

void put_array_Wordin_WordArray_NumIndex(const std::string& value, const std::string& array,
                                         const std::string& index) {
    call_member("put_array_Wordin_WordArray_NumIndex", store_arguments(value, 0, array, index, 0));
}

void put_array_Wordin_WordArray_ByteIndex(const std::string& value, const std::string& array,
                                          const std::string& index) {
    call_member("put_array_Wordin_WordArray_ByteIndex", store_arguments(value, 0, array, index, 0));
}

void put_array_Wordin_WordArray_WordIndex(const std::string& value, const std::string& array,
                                          const std::string& index) {
    call_member("put_array_Wordin_WordArray_WordIndex", store_arguments(value, 0, array, index, 0));
}

void put_array_Wordin_WordArray_BitIndex(const std::string& value, const std::string& array,
                                         const std::string& index, std::uint8_t bit) {
    call_member("put_array_Wordin_WordArray_BitIndex",
                store_arguments(value, 0, array, index, bit));
}

void put_array_Dwordin_DwordArray_NumIndex(const std::string& value, const std::string& array,
                                           const std::string& index) {
    call_member("put_array_Dwordin_DwordArray_NumIndex",
                store_arguments(value, 0, array, index, 0));
}

void put_array_Dwordin_DwordArray_ByteIndex(const std::string& value, const std::string& array,
                                            const std::string& index) {
    call_member("put_array_Dwordin_DwordArray_ByteIndex",
                store_arguments(value, 0, array, index, 0));
}

void put_array_Dwordin_DwordArray_WordIndex(const std::string& value, const std::string& array,
                                            const std::string& index) {
    call_member("put_array_Dwordin_DwordArray_WordIndex",
                store_arguments(value, 0, array, index, 0));
}

void put_array_Dwordin_DwordArray_BitIndex(const std::string& value, const std::string& array,
                                           const std::string& index, std::uint8_t bit) {
    call_member("put_array_Dwordin_DwordArray_BitIndex",
                store_arguments(value, 0, array, index, bit));
}

void put_array_Floatin_FloatArray_NumIndex(std::uint8_t flag, const std::string& value,
                                           const std::string& array, const std::string& index) {
    call_member("put_array_Floatin_FloatArray_NumIndex",
                store_arguments(value, 0, array, index, 0, flag));
}

void put_array_Floatin_FloatArray_ByteIndex(std::uint8_t flag, const std::string& value,
                                            const std::string& array, const std::string& index) {
    call_member("put_array_Floatin_FloatArray_ByteIndex",
                store_arguments(value, 0, array, index, 0, flag));
}

void put_array_Floatin_FloatArray_WordIndex(std::uint8_t flag, const std::string& value,
                                            const std::string& array, const std::string& index) {
    call_member("put_array_Floatin_FloatArray_WordIndex",
                store_arguments(value, 0, array, index, 0, flag));
}

void put_array_Floatin_FloatArray_BitIndex(std::uint8_t flag, const std::string& value,
                                           const std::string& array, const std::string& index,
                                           std::uint8_t bit) {
    call_member("put_array_Floatin_FloatArray_BitIndex",
                store_arguments(value, 0, array, index, bit, flag));
}

void put_array_WREG0in_ByteArray_NumIndex(const std::string& array, const std::string& index) {
    call_member("put_array_WREG0in_ByteArray_NumIndex",
                store_arguments("WREG0", 0, array, index, 0));
}

void put_array_WREG0in_ByteArray_ByteIndex(const std::string& array, const std::string& index) {
    call_member("put_array_WREG0in_ByteArray_ByteIndex",
                store_arguments("WREG0", 0, array, index, 0));
}

void put_array_WREG0in_ByteArray_WordIndex(const std::string& array, const std::string& index) {
    call_member("put_array_WREG0in_ByteArray_WordIndex",
                store_arguments("WREG0", 0, array, index, 0));
}

void put_array_WREG0in_ByteArray_BitIndex(const std::string& array, const std::string& index,
                                          std::uint8_t bit) {
    call_member("put_array_WREG0in_ByteArray_BitIndex",
                store_arguments("WREG0", 0, array, index, bit));
}

void put_array_WREG0in_WordArray_NumIndex(const std::string& array, const std::string& index) {
    call_member("put_array_WREG0in_WordArray_NumIndex",
                store_arguments("WREG0", 0, array, index, 0));
}

void put_array_WREG0in_WordArray_ByteIndex(const std::string& array, const std::string& index) {
    call_member("put_array_WREG0in_WordArray_ByteIndex",
                store_arguments("WREG0", 0, array, index, 0));
}

void put_array_WREG0in_WordArray_WordIndex(const std::string& array, const std::string& index) {
    call_member("put_array_WREG0in_WordArray_WordIndex",
                store_arguments("WREG0", 0, array, index, 0));
}

void put_array_WREG0in_WordArray_BitIndex(const std::string& array, const std::string& index,
                                          std::uint8_t bit) {
    call_member("put_array_WREG0in_WordArray_BitIndex",
                store_arguments("WREG0", 0, array, index, bit));
}

void put_array_member(std::string_view member, const std::string& value, const std::string& array,
                      const std::string& index, std::uint8_t index_bit, std::uint8_t flag) {
    call_member(member, store_arguments(value, 0, array, index, index_bit, flag));
}
