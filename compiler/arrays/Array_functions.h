#pragma once
// The element members of byte, word and dword arrays, and the stores that the assignment
// compiler calls by their own names. Each member is a row of its array kind's table, called by
// its given name through the member registry (argument convention in Array_element_steps.h).

#include <cstdint>
#include <string>
#include <string_view>

void register_byte_array_members();
void register_word_array_members();
void register_dword_array_members();

// The element stores from a value operand (a W register or a variable), by index kind: a
// constant, a byte variable, a word variable or register, a bit variable (its bit number
// last). The float stores' flag plays no part.
void put_array_Bytein_ByteArray_NumIndex(const std::string& value, const std::string& array,
                                         const std::string& index);
void put_array_Bytein_ByteArray_ByteIndex(const std::string& value, const std::string& array,
                                          const std::string& index);
void put_array_Bytein_ByteArray_WordIndex(const std::string& value, const std::string& array,
                                          const std::string& index);
void put_array_Bytein_ByteArray_BitIndex(const std::string& value, const std::string& array,
                                         const std::string& index, std::uint8_t bit);
void put_array_Wordin_WordArray_NumIndex(const std::string& value, const std::string& array,
                                         const std::string& index);
void put_array_Wordin_WordArray_ByteIndex(const std::string& value, const std::string& array,
                                          const std::string& index);
void put_array_Wordin_WordArray_WordIndex(const std::string& value, const std::string& array,
                                          const std::string& index);
void put_array_Wordin_WordArray_BitIndex(const std::string& value, const std::string& array,
                                         const std::string& index, std::uint8_t bit);
void put_array_Dwordin_DwordArray_NumIndex(const std::string& value, const std::string& array,
                                           const std::string& index);
void put_array_Dwordin_DwordArray_ByteIndex(const std::string& value, const std::string& array,
                                            const std::string& index);
void put_array_Dwordin_DwordArray_WordIndex(const std::string& value, const std::string& array,
                                            const std::string& index);
void put_array_Dwordin_DwordArray_BitIndex(const std::string& value, const std::string& array,
                                           const std::string& index, std::uint8_t bit);
void put_array_Floatin_FloatArray_NumIndex(std::uint8_t flag, const std::string& value,
                                           const std::string& array, const std::string& index);
void put_array_Floatin_FloatArray_ByteIndex(std::uint8_t flag, const std::string& value,
                                            const std::string& array, const std::string& index);
void put_array_Floatin_FloatArray_WordIndex(std::uint8_t flag, const std::string& value,
                                            const std::string& array, const std::string& index);
void put_array_Floatin_FloatArray_BitIndex(std::uint8_t flag, const std::string& value,
                                           const std::string& array, const std::string& index,
                                           std::uint8_t bit);

// The element stores of the low byte of W0 (byte arrays) or of W0 (word arrays).
void put_array_WREG0in_ByteArray_NumIndex(const std::string& array, const std::string& index);
void put_array_WREG0in_ByteArray_ByteIndex(const std::string& array, const std::string& index);
void put_array_WREG0in_ByteArray_WordIndex(const std::string& array, const std::string& index);
void put_array_WREG0in_ByteArray_BitIndex(const std::string& array, const std::string& index,
                                          std::uint8_t bit);
void put_array_WREG0in_WordArray_NumIndex(const std::string& array, const std::string& index);
void put_array_WREG0in_WordArray_ByteIndex(const std::string& array, const std::string& index);
void put_array_WREG0in_WordArray_WordIndex(const std::string& array, const std::string& index);
void put_array_WREG0in_WordArray_BitIndex(const std::string& array, const std::string& index,
                                          std::uint8_t bit);

// Any element store member by its given name: value (W0 for the WREG0 members) into the
// element of array at index (index_bit for a bit index); flag is the float stores' flag.
void put_array_member(std::string_view member, const std::string& value, const std::string& array,
                      const std::string& index, std::uint8_t index_bit, std::uint8_t flag);
