#pragma once
// The I2C bus through the first I2C module (I2C1CON, I2C1STAT, I2C1TRN, I2C1RCV): the routines
// that HBUSIN, HBUSOUT and the single steps HBSTART, HBRESTART, HBSTOP, HBUSACK and HBUSNACK
// call, in three groups written one after the other (several entries fall into the next one):
// the input entries, the output entries and the bus primitives. Each group is one block whose
// writer the library generator's block rule calls; the input group requires the output group,
// which requires the primitives.
//
// Every entry takes its byte in W0 and returns the byte read in W0, zero-extended; the carry
// is set when the transfer failed (a byte nobody acknowledged, or the module still busy after
// 65,536 polls), and bit 0 of PP4 takes a copy of it. The output entries change W0 and W1, the
// input entries W0 and W1 (they keep W4, W5 and W6), the primitives W0 and W1. The control
// byte waits in GPR's low byte (bit 0 cleared) between the calls of a transfer.
//
// The transfer's state lives in BPF:
//   bit 2  an acknowledge or a stop after the byte read (clear for a continuing read)
//   bit 3  the transfer failed: a stop ended it, and until a command with a control byte
//          clears the bit (or HBSTART begins a transfer) every entry drops its byte with the
//          carry set, a read giving 0
//   bit 4  a stop after this byte
//   bit 5  reading (the control byte went out with its R/W bit set)
//   bit 6  the control byte is held in GPR
//   bit 7  the start and the control byte have gone out
//
//   hbusout__with_start_or_stop  the first byte after a stop is held as the control byte; the
//                                next sends the start, the control byte and itself; later
//                                bytes go as they come
//   hbusout__with_stop           the same, then a stop
//   hbusout__with_no_start       a byte inside a transfer under way
//   hbusin__no_stop              a byte read and acknowledged (the first read of a transfer
//                                sends a repeated start, or a start when only the control byte
//                                was held, and the control byte with its R/W bit set)
//   hbusin__with_stop            the same, the byte not acknowledged, then a stop
//   hbusin__no_stop_ack          a byte read inside a transfer, neither acknowledge nor stop
//   hbusout__send_Ack            an acknowledge, between the bytes of a continuing read
//   _hbusout__send_kept          hbusout__with_start_or_stop for the byte dispatcher: keeps
//                                W0 and W1, which the number and text routines hold
//   _hbusx__send_start, _restart, _stop, _ack, _nack  the single bus steps
//   _hbusx__WriteByte            W0 to the module; carry set when nobody acknowledged
//   __hbusx__wait_for_idle_      until no sequence runs and no byte is shifting; the carry
//                                set when the module stays busy

void write_hbusin_routines();
void write_hbusout_routines();
void write_hbus_primitive_routines();
