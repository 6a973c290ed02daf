#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// G.711 µ-law, the 8-bit companding that voice frames carry (bias 132, clip 32635).
namespace mulaw {

constexpr int BIAS = 132;
constexpr int CLIP = 32635;

// One sample in -1..1 (values outside are clamped) to one byte.
std::uint8_t encode(float sample);
// One byte to a sample in -1..1.
float decode(std::uint8_t byte);

// Every byte's decoded value, built once, so decoding a frame is one lookup per byte.
using DecodeTable = std::array<float, 256>;
const DecodeTable& decode_table();

// count samples to count bytes.
QByteArray encode_chunk(const float* samples, int count);

} // namespace mulaw
