/*
 * Drives the emulated PC through PcPlatform calls, then looks straight into the machine's memory,
 * registers and counters for their effect. Where the platform is used, it is wrapped round the
 * test's own PcMachine, so what is set on the machine, such as a fixed clock, shows in what the
 * platform reads. The tests of the dump sizes, the local clock and the DOS memory use those parts
 * directly.
 */
#include <gtest/gtest.h>

#include "platform/PcPlatform.h"
#include "platform/emulated/PcMachine.h"

namespace {

TEST(EmulatedVga, PlanarWritesLandInTheSelectedPlanesOnly) {
    PcMachine machine;
    PcPlatform platform(machine);
    platform.setVideoMode(0x12);
    FarMemory window = platform.planarWindow();
    window.store8(100, 0xFF);  // all four planes after the mode set
    platform.selectWritePlanes(0x0E);
    window.store8(100, 0x0F);
    // The low byte goes first, so 5Ah lands at 200 and A5h at 201, in planes 1 to 3 (mask 0Eh).
    window.store16(200, 0xA55A);
    const auto& planes = machine.vga.planes;
    EXPECT_EQ(planes[100], 0xFF);  // plane 0 keeps its bits
    for (uint32_t plane = 1; plane < 4; ++plane) {
        EXPECT_EQ(planes[plane * 65536 + 100], 0x0F);
        EXPECT_EQ(planes[plane * 65536 + 200], 0x5A);
        EXPECT_EQ(planes[plane * 65536 + 201], 0xA5);
    }
    EXPECT_EQ(planes[200], 0);
}

TEST(EmulatedVga, ModeSetClearsMemoryAndKeepsRegisterZeroBlack) {
    PcMachine machine;
    PcPlatform platform(machine);
    for (uint8_t mode : {0x13, 0x12, 0x03}) {
        // Dirtied anew in each round, because the mode set before has already cleared these bytes
        // and the later modes would pass without proof.
        machine.vga.linear[5] = machine.vga.planes[5] = 0x77;
        machine.vga.text[0] = 'Z';
        machine.vga.dac[0] = 9;
        platform.setVideoMode(mode);
        EXPECT_EQ(machine.vga.mode, mode);
        EXPECT_EQ(machine.vga.linear[5], 0);
        EXPECT_EQ(machine.vga.planes[5], 0);
        EXPECT_NE(machine.vga.text[0], 'Z');
        EXPECT_EQ(machine.vga.dac[0] | machine.vga.dac[1] | machine.vga.dac[2], 0);
    }
}

TEST(EmulatedVga, DumpSizesFollowTheMode) {
    PcMachine machine;
    // 80 × 25 cells of two bytes make 4,000; 320 × 200 bytes make 64,000; four planes of 80 × 480
    // bytes make 153,600.
    EXPECT_EQ(machine.vga.dump().size(), 4000u);
    machine.vga.setMode(0x13);
    EXPECT_EQ(machine.vga.dump().size(), 64000u);
    machine.vga.setMode(0x12);
    EXPECT_EQ(machine.vga.dump().size(), 153600u);
}

TEST(EmulatedPc, PortsAtStart) {
    PcMachine machine;
    // Time takes the minutes first, then the seconds, both in BCD.
    machine.clock.fixed = CmosClock::Time{0x12, 0x34};
    PcPlatform platform(machine);
    EXPECT_EQ(platform.readScanCode(), 0x9C);
    EXPECT_EQ(platform.readClock(0x00), 0x34);
    EXPECT_EQ(platform.readClock(0x02), 0x12);
    EXPECT_EQ(machine.keyboardReads, 1u);
}

// Unfixed, registers 00h and 02h are the local time's seconds and minutes in BCD
// (read between two looks at the time, in case a second turns meanwhile).
TEST(EmulatedPc, LocalClockIsTheLocalTimeInBcd) {
    auto bcd = [](int value) { return static_cast<uint8_t>((value / 10) << 4 | value % 10); };
    CmosClock clock;
    LocalTime before = localTime();
    uint8_t minutes = clock.read(0x02), seconds = clock.read(0x00);
    LocalTime after = localTime();
    bool asBefore = minutes == bcd(before.minutes) && seconds == bcd(before.seconds);
    bool asAfter = minutes == bcd(after.minutes) && seconds == bcd(after.seconds);
    EXPECT_TRUE(asBefore || asAfter) << std::hex << int{minutes} << ":" << int{seconds};
}

TEST(EmulatedPc, MemoryRequests) {
    DosMemory memory;
    // The request counts paragraphs of 16 bytes: 4352 · 16 = 69,632.
    ASSERT_NE(memory.allocate(4352), nullptr);
    EXPECT_EQ(memory.block.size(), 69632u);
    memory.refuseResize = true;
    EXPECT_FALSE(memory.resizeOwnBlock(4096));
    DosMemory refusing;
    refusing.refuseAllocation = true;
    EXPECT_EQ(refusing.allocate(4352), nullptr);
}

}  // namespace
