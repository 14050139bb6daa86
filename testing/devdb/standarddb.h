// The standard test database that every subsystem's tests use: "devices4.dat" with a few
// parts of each family, and "devices.dat" of the SX wizard (the same header and the SX parts).
// README.md lists every record. Records are only ever appended, so record numbers stay put.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/devdb/devdbbuilder.h"

namespace qvx::devdb {

// Record numbers of devices4.dat.
inline constexpr std::uint32_t kRecordHeader = 0;
inline constexpr std::uint32_t kRecordPic12f629 = 1;
inline constexpr std::uint32_t kRecordPic12f675 = 2;
inline constexpr std::uint32_t kRecordPic16f630 = 3;
inline constexpr std::uint32_t kRecordPic16f676 = 4;
inline constexpr std::uint32_t kRecordPic16f877a = 5;
inline constexpr std::uint32_t kRecordPic12f509 = 6;
inline constexpr std::uint32_t kRecordPic18f4520 = 7;
inline constexpr std::uint32_t kRecordPic18f67j60 = 8;
inline constexpr std::uint32_t kRecordDspic30f4013 = 9;
inline constexpr std::uint32_t kRecordPic24fj64ga002 = 10;
inline constexpr std::uint32_t kRecordPic14000 = 11;
inline constexpr std::uint32_t kRecordSx28ac = 12;
inline constexpr std::uint32_t kRecordSx48bd = 13;
inline constexpr std::uint32_t kRecordSx20ac = 14;
inline constexpr std::uint32_t kRecordTestPart2 = 15;
inline constexpr std::uint32_t kRecordTestPart5 = 16;
inline constexpr std::uint32_t kRecordTestPart7 = 17;
inline constexpr std::uint32_t kRecordAtName = 18;
inline constexpr std::uint32_t kRecordHashName = 19;
inline constexpr std::uint32_t kRecordDigitName = 20;
inline constexpr std::uint32_t kRecordInfo877a = 21;
inline constexpr std::uint32_t kRecordInfoSmall14 = 22;
inline constexpr std::uint32_t kRecordInfo4520 = 23;
inline constexpr std::uint32_t kRecordInfo67j60 = 24;
inline constexpr std::uint32_t kRecordNames1 = 25;
inline constexpr std::uint32_t kRecordNames2 = 26;
inline constexpr std::uint32_t kRecordWideNames = 27;
// Appended for the driver: a 12-bit and a 24-bit part with programming information.
inline constexpr std::uint32_t kRecordPic16f505 = 28;
inline constexpr std::uint32_t kRecordPic24fj128ga010 = 29;
inline constexpr std::uint32_t kRecordInfo505 = 30;
inline constexpr std::uint32_t kRecordInfo24 = 31;
// Appended for the device tools: fuses over two words and entries past 130, and a part of a
// family without an interrupt table that has interrupt bits.
inline constexpr std::uint32_t kRecordTestFuses6 = 32;
inline constexpr std::uint32_t kRecordTestInts5 = 33;
// Appended for the driver: a PIC18 part with processor modes and a two-write configuration.
inline constexpr std::uint32_t kRecordPic18f8525 = 34;
// Appended for the driver's model selection: the last algorithm code of the 12/14-bit class.
inline constexpr std::uint32_t kRecordTestAlg38 = 35;
inline constexpr std::uint32_t kStandardRecords = 36;

// The programming information of records 21 (PIC16F877A), 30 (PIC16F505) and 31
// (PIC24FJ128GA010) as the builder writes it, for test peers that must know it without reading
// the record as the driver does.
struct InfoRamMapData {
    std::uint16_t address;
    std::uint8_t count;
    std::uint8_t kind;
};
struct InfoData {
    std::uint8_t selector;
    std::uint32_t execAddress;
    std::uint16_t execLength;
    std::uint16_t wRegister;
    std::vector<InfoRamMapData> ramMap; // entries 1, 2, ... in order
    std::string execImage;
};
InfoData info877aData();
InfoData info505Data();
InfoData info24Data();
// The 'I' record of that information.
InfoBuilder infoBuilder(const InfoData &info);
// The RAM map as the record holds it: four bytes per entry, the address low byte first.
std::string ramMapBytes(const InfoData &info);

// Device numbers: for the PIC parts the processor numbers that gputils writes into COFF files.
inline constexpr std::uint16_t kNumberPic12f629 = 0x2629;
inline constexpr std::uint16_t kNumberPic12f675 = 0x2675;
inline constexpr std::uint16_t kNumberPic16f630 = 0x6630;
inline constexpr std::uint16_t kNumberPic16f676 = 0x6676;
inline constexpr std::uint16_t kNumberPic16f877a = 0x877A;
inline constexpr std::uint16_t kNumberPic12f509 = 0xF509;
inline constexpr std::uint16_t kNumberPic18f4520 = 0x4520;
inline constexpr std::uint16_t kNumberPic18f67j60 = 0xB760;
inline constexpr std::uint16_t kNumberDspic30f4013 = 0x3013;
inline constexpr std::uint16_t kNumberPic24fj64ga002 = 0x2402;
inline constexpr std::uint16_t kNumberPic14000 = 0x4000;
inline constexpr std::uint16_t kNumberSx28ac = 0x0028;
inline constexpr std::uint16_t kNumberSx48bd = 0x0048;
inline constexpr std::uint16_t kNumberSx20ac = 0x0020;
inline constexpr std::uint16_t kNumberTestPart2 = 0x7E02;
inline constexpr std::uint16_t kNumberTestPart5 = 0x7E05;
inline constexpr std::uint16_t kNumberTestPart7 = 0x7E07;
inline constexpr std::uint16_t kNumberPic16f505 = 0xF505;
inline constexpr std::uint16_t kNumberPic24fj128ga010 = 0x2410;
inline constexpr std::uint16_t kNumberTestFuses6 = 0x7E06;
inline constexpr std::uint16_t kNumberTestInts5 = 0x7E55;
inline constexpr std::uint16_t kNumberPic18f8525 = 0x8525;
inline constexpr std::uint16_t kNumberTestAlg38 = 0x7E38;

// The bytes of devices4.dat and devices.dat.
std::string standardDatabase();
std::string standardSxDatabase();

// Writes devices4.dat and devices.dat into folder (which must exist); std::runtime_error
// naming the file when one cannot be written.
void writeStandardDatabases(const std::string &folder);

} // namespace qvx::devdb
