// The list of the runtime library's request bytes and disable bytes, in the
// order in which the library writer first tests them. Everything about the
// two records is generated from these two lists: the record fields, the
// per-pass reset (which leaves the kept bytes alone) and the keyword maps of
// the #ENABLE and #DISABLE directives.
//
// LIBRARY_REQUEST_FIELDS: X(field, kept, "#ENABLE keywords that set it")
// LIBRARY_DISABLE_FIELDS: X(field, kept, "#DISABLE keywords that set it",
//                           "request bytes whose routines it keeps out")
// A kept byte keeps its value from pass to pass. Keywords are separated by
// blanks; a keyword that stands in several rows sets every one of them. A
// keyword also sets the byte of a routine that its own routine calls and that
// the writer writes before it (the pulse input of SONYIN, the graphic byte
// writer of CODE_LCD and CSTR_LCD), as the statements that call them do.
#pragma once

// clang-format off
#define LIBRARY_REQUEST_FIELDS(X) \
    X(reg_ld24_inc, 0, "") \
    X(code_string__out, 0, "CSTR") \
    X(estr, 0, "ESTR") \
    X(conv_pin_to_reg_bitmask, 0, "") \
    X(dtmfout, 0, "DTMFOUT") \
    X(freqout1, 0, "FREQOUT") \
    X(icos8, 0, "ICOS") \
    X(isin8, 0, "ISIN") \
    X(inkey, 0, "INKEY") \
    X(t__eb, 0, "") \
    X(t__ew, 0, "") \
    X(t__e, 0, "") \
    X(t__ge, 0, "") \
    X(mi__n, 0, "MIN") \
    X(t__gt, 0, "") \
    X(t__le, 0, "") \
    X(t__lt, 0, "") \
    X(ma__x, 0, "MAX") \
    X(t__ne, 0, "") \
    X(t__st, 0, "") \
    X(counter, 0, "COUNTER") \
    X(Trim__code_memory, 0, "") \
    X(Trim__RAM, 0, "") \
    X(Trim__code_memory_bounded, 0, "") \
    X(Trim__RAM_bounded, 0, "") \
    X(RightTrim__code_memory, 0, "") \
    X(RightTrim__RAM, 0, "") \
    X(RightTrim__code_memory_bounded, 0, "") \
    X(RightTrim__RAM_bounded, 0, "") \
    X(LeftTrim__code_memory, 0, "") \
    X(LeftTrim__RAM, 0, "") \
    X(LeftTrim__code_memory_bounded, 0, "") \
    X(LeftTrim__RAM_bounded, 0, "") \
    X(leftstring__code_memory, 0, "LEFTM$") \
    X(leftstring__code_memory_bounded, 0, "") \
    X(midstring__RAM, 0, "MID$") \
    X(midstring__code_memory, 0, "MIDM$") \
    X(midstring__RAM_bounded, 0, "") \
    X(midstring__code_memory_bounded, 0, "") \
    X(rightstring__RAM, 0, "RIGHT$") \
    X(rightstring__code_memory, 0, "RIGHTM$") \
    X(rightstring__RAM_bounded, 0, "") \
    X(rightstring__code_memory_bounded, 0, "") \
    X(toupper__code_memory, 0, "MTOUPPER") \
    X(toupper__RAM, 0, "TOUPPER TOUPPER_SELF") \
    X(toupper__self_RAM, 0, "TOUPPER_SELF") \
    X(tolower__code_memory, 0, "MTOLOWER") \
    X(tolower__RAM, 0, "TOLOWER TOLOWER_SELF") \
    X(tolower__self_RAM, 0, "TOLOWER_SELF") \
    X(toupper__code_memory_bounded, 0, "") \
    X(toupper__RAM_bounded, 0, "") \
    X(tolower__code_memory_bounded, 0, "") \
    X(tolower__RAM_bounded, 0, "") \
    X(leftstring__RAM_out, 0, "") \
    X(leftstring__code_out, 0, "") \
    X(midstring__RAM_out, 0, "") \
    X(midstring__code_out, 0, "") \
    X(rightstring__RAM_out, 0, "") \
    X(rightstring__code_out, 0, "") \
    X(gen__cls, 0, "LCD_CLS") \
    X(cursor, 0, "LCD_CURSOR") \
    X(lcd__const_cursor, 0, "") \
    X(in__binary, 0, "") \
    X(serin_timeout, 0, "") \
    X(serin_flow_timeout, 0, "") \
    X(hrsin1__to, 0, "HRSINTO HRSINTO1") \
    X(hrsin2__to, 0, "HRSIN2TO") \
    X(hrsin3__to, 0, "HRSIN3TO") \
    X(hrsin4__to, 0, "HRSIN4TO") \
    X(rsin__to, 0, "RSINTO") \
    X(in__hex, 0, "") \
    X(in__decimal, 0, "") \
    X(valdec__32, 0, "VALDEC") \
    X(valhex__32, 0, "VALHEX") \
    X(valbin__32, 0, "VALBIN") \
    X(in__binary_32, 0, "") \
    X(in__hex_32, 0, "") \
    X(in__decimal_32, 0, "") \
    X(out__float, 0, "FP_DISPLAY") \
    X(out__double, 0, "") \
    X(out__sbin32, 0, "OUTSBIN OUTSBIN32") \
    X(serout_flow_timeout, 0, "") \
    X(out__bin32, 0, "OUTBIN32") \
    X(out__sbin8, 0, "") \
    X(out__sbin16, 0, "") \
    X(out__bin8, 0, "") \
    X(out__bin16, 0, "OUTBIN") \
    X(out__shex32, 0, "OUTSHEX32") \
    X(out__hex32, 0, "OUTHEX32") \
    X(out__shex8, 0, "") \
    X(out__shex16, 0, "OUTSHEX") \
    X(out__hex8, 0, "") \
    X(out__hex16, 0, "OUTHEX") \
    X(out__sdec8, 0, "") \
    X(out__sdec16, 0, "OUTSDEC") \
    X(out__dec8, 0, "") \
    X(out__dec16, 0, "OUTDEC") \
    X(send__it, 0, "") \
    X(out__sign16, 0, "") \
    X(out__sdec32, 0, "OUTSDEC32") \
    X(out__dec32, 0, "OUTDEC32") \
    X(out__sign32, 0, "") \
    X(rep, 0, "") \
    X(print__code_string, 0, "") \
    X(print, 0, "PRINT") \
    X(glcd_print_modes, 0, "") \
    X(glcd_print_inverse, 0, "") \
    X(glcd_print_xor, 0, "") \
    X(glcd_print_or, 0, "") \
    X(glcd__cls, 0, "GLCD_CLS") \
    X(glcd__cursor, 0, "GLCD_CURSOR") \
    X(glcd__square, 0, "GLCD_BOX") \
    X(Glcd__Circle, 0, "GLCD_CIRCLE") \
    X(Glcd__LineTo, 0, "GLCD_LINETO") \
    X(Glcd__Line, 0, "GLCD_LINE") \
    X(glcd__plot, 0, "GLCD_PLOT") \
    X(glcd__readpixel, 0, "GLCD_PIXEL") \
    X(Glcd__WriteByte, 0, "GLCD_PUTBYTE LCDWRITE CODE_LCD CSTR_LCD") \
    X(Glcd__ReadByte, 0, "GLCD_GETBYTE") \
    X(KS0108_hCheckPage, 0, "GLCD_HELPERS") \
    X(glcd__code_string, 0, "CSTR_LCD") \
    X(glcd__code_write, 1, "CODE_LCD") \
    X(glcd__code_udg_write, 0, "CSTR_UDG") \
    X(glcd__text_cls, 0, "") \
    X(glcd__graphic_cls, 0, "") \
    X(serin_flow, 0, "") \
    X(serin, 0, "") \
    X(serin_getbyte, 0, "") \
    X(serout_flow, 0, "") \
    X(serout, 0, "") \
    X(serout_putbyte, 0, "") \
    X(serout_getflow, 0, "") \
    X(serinout_bitdelay, 0, "") \
    X(rsout, 0, "RSOUT") \
    X(rsin, 0, "RSIN") \
    X(rsin__getbyte, 0, "") \
    X(sr__dly, 0, "") \
    X(hrsin1, 0, "HRSIN HRSIN1") \
    X(hrsin1__getbyte, 0, "") \
    X(hserial1_calc_parity, 0, "") \
    X(hrsout1, 0, "HRSOUT HRSOUT1") \
    X(hrsin2, 0, "HRSIN2") \
    X(hrsin2__getbyte, 0, "") \
    X(hserial2_calc_parity, 0, "") \
    X(hrsout2, 0, "HRSOUT2") \
    X(hrsin3, 0, "") \
    X(hrsin3__getbyte, 0, "") \
    X(hserial3_calc_parity, 0, "") \
    X(hrsout3, 0, "HRSOUT3") \
    X(hrsin4, 0, "") \
    X(hrsin4__getbyte, 0, "") \
    X(hserial4_calc_parity, 0, "") \
    X(hrsout4, 0, "HRSOUT4") \
    X(send__byte, 0, "") \
    X(reservedout1, 0, "RESERVEDOUT1") \
    X(reservedout2, 0, "RESERVEDOUT2") \
    X(reservedout3, 0, "RESERVEDOUT3") \
    X(reservedout4, 0, "RESERVEDOUT4") \
    X(hbusout__with_no_start, 0, "HBUSOUT") \
    X(busout__with_stop, 0, "BUSOUT") \
    X(shiftout__8, 0, "SHOUT") \
    X(send__byte__to_string, 0, "") \
    X(send__byte__to_string_bounded, 0, "") \
    X(owrite, 0, "OWRITE") \
    X(i2cout__with_stop, 0, "I2COUT") \
    X(receive__byte, 0, "") \
    X(receive__byte__within_text, 0, "") \
    X(reservedin1, 0, "RESERVEDIN1") \
    X(reservedin2, 0, "RESERVEDIN2") \
    X(reservedin3, 0, "RESERVEDIN3") \
    X(reservedin4, 0, "RESERVEDIN4") \
    X(reservedin1__to, 0, "") \
    X(reservedin2__to, 0, "") \
    X(reservedin3__to, 0, "") \
    X(reservedin4__to, 0, "") \
    X(hpwm, 0, "HPWM") \
    X(oread, 0, "OREAD") \
    X(owreset1, 0, "OWRESET1") \
    X(owreset2, 0, "OWRESET2") \
    X(owreset, 0, "") \
    X(owpresent, 0, "") \
    X(hbusin__no_stop_ack, 0, "HBUSIN") \
    X(hbusx__wait_for_idle, 0, "HBUSOUT HBUSIN") \
    X(busin__no_stop_ack, 0, "BUSINB") \
    X(busin__with_stop, 0, "BUSIN") \
    X(busout__with_no_start, 0, "BUSOUTB") \
    X(busout__send_nack, 0, "") \
    X(i2cin__with_stop, 0, "I2CIN") \
    X(i2cout__with_no_start, 0, "I2COUTB") \
    X(button, 0, "BUTTON") \
    X(pwm, 0, "PWM") \
    X(pot, 0, "POT") \
    X(pulsein, 0, "PULSIN PULSEIN SONYIN") \
    X(pulseout, 0, "PULSOUT PULSEOUT") \
    X(rcin, 0, "RCIN") \
    X(state_count, 0, "") \
    X(eread16, 0, "EREAD") \
    X(ewrite16, 0, "EWRITE") \
    X(eeprom_string__to_RAM_string, 0, "ESTR_STR") \
    X(code_string__to_RAM_string, 0, "CSTR_STR") \
    X(cwrite, 0, "CWRITE") \
    X(cerase, 0, "CERASE") \
    X(read_adc, 0, "ADIN") \
    X(sound, 0, "SOUND") \
    X(sound2, 0, "SOUND2") \
    X(rand_16, 0, "RANDOM") \
    X(shiftin__8, 0, "SHIN") \
    X(toggle_clock__pin, 0, "") \
    X(snooze, 0, "SNOOZE") \
    X(sleep, 0, "SLEEP") \
    X(delay__ms, 0, "DELAYMS") \
    X(delay__us, 0, "DELAYUS") \
    X(delay__cycles, 0, "DELAYC") \
    X(read_RAM__by_address, 0, "LOOKUPL") \
    X(read_RAM__byte_items, 0, "") \
    X(port_pin__mask_creator1, 0, "") \
    X(port_pin__mask_creator2, 0, "") \
    X(Get_Pin, 0, "") \
    X(convert__pin_to_mask, 0, "CONV_BIT") \
    X(dig__16, 0, "DIG") \
    X(dig__32, 0, "DIG32") \
    X(signed__divide32, 0, "DWORD_SIGNED_DIVIDE DWORD_SIGNED_MODULUS") \
    X(unsigned__divide32, 0, "DWORD_UNSIGNED_DIVIDE DWORD_UNSIGNED_MODULUS") \
    X(revbits__32, 0, "REVERSE32") \
    X(revbits__16, 0, "REVERSE") \
    X(abs__32, 0, "ABS32") \
    X(abs__8, 0, "ABS") \
    X(abs__16, 0, "") \
    X(dcd16, 0, "DCD") \
    X(dcd32, 0, "DCD32") \
    X(ncd16, 0, "NCD") \
    X(rcall_max__min, 0, "") \
    X(max__min, 0, "") \
    X(isqr8, 0, "") \
    X(isqr16, 0, "SQRL") \
    X(isqr32, 0, "") \
    X(pinset_from_value, 0, "") \
    X(pinclear_from_value, 0, "") \
    X(high_from_value, 0, "") \
    X(pin_output_high, 0, "") \
    X(low_from_value, 0, "") \
    X(pin_output_low, 0, "") \
    X(input_from_value, 0, "") \
    X(pin_input, 0, "") \
    X(output_from_value, 0, "") \
    X(bit_as_output, 0, "") \
    X(pin_output, 0, "") \
    X(load_RAM_to_RAM, 0, "") \
    X(load_RAM_to_RAM_bounded, 0, "") \
    X(load_RAM_from_code_memory, 0, "") \
    X(load_SBlock_to_SBlock, 0, "") \
    X(load_SBlock_to_SBlock_bounded, 0, "") \
    X(load_String_to_String, 0, "") \
    X(load_String_from_code_memory, 0, "LOAD_M_STRING") \
    X(load_String_from_code_memory_bounded, 0, "") \
    X(length__code_memory, 0, "LEN_M_STRING") \
    X(length_RAM_String, 0, "") \
    X(string_string_comparison_eq, 0, "") \
    X(string_string_comparison_ne, 0, "") \
    X(code_code_comparison_eq, 0, "") \
    X(code_code_comparison_ne, 0, "") \
    X(code_string_comparison_eq, 0, "") \
    X(code_string_comparison_ne, 0, "") \
    X(string_string_comparison, 0, "") \
    X(code_string_comparison, 0, "") \
    X(code_code_comparison, 0, "") \
    X(fix8__mult, 0, "FIX8_8_MULTIPLY") \
    X(fix8__div, 0, "FIX8_8_DIVIDE") \
    X(powf, 0, "FLOAT_POW") \
    X(log10f, 0, "FLOAT_LOG10") \
    X(logf, 0, "FLOAT_LOG") \
    X(acosf, 1, "FLOAT_ACOS") \
    X(asinacosf, 1, "FLOAT_ASIN") \
    X(atan2f, 0, "FLOAT_ATAN2") \
    X(atanf, 0, "FLOAT_ATAN") \
    X(tanf, 0, "FLOAT_TAN") \
    X(cosf, 0, "FLOAT_COS") \
    X(sinf, 0, "FLOAT_SIN") \
    X(sincosf, 0, "FLOAT_COSIN") \
    X(sqrtf, 0, "FLOAT_SQR") \
    X(expf, 0, "FLOAT_EXP") \
    X(float__rounding, 0, "FLOAT_ROUND") \
    X(floorf, 0, "FLOAT_FLOOR") \
    X(ceilf, 0, "FLOAT_CEIL") \
    X(nearestf, 0, "FLOAT_NEAREST") \
    X(bnesf2, 0, "") \
    X(beqsf2, 0, "") \
    X(bgesf2, 0, "") \
    X(blesf2, 0, "") \
    X(bgtsf2, 0, "") \
    X(bltsf2, 0, "") \
    X(nesf2, 0, "FLOAT_NE") \
    X(eqsf2, 0, "FLOAT_EQ") \
    X(gesf2, 0, "FLOAT_GE") \
    X(lesf2, 0, "FLOAT_LE") \
    X(gtsf2, 0, "FLOAT_GT") \
    X(ltsf2, 0, "FLOAT_LT") \
    X(fcompare, 1, "FGENCOMP") \
    X(fmodrem, 0, "FLOAT_MODREM") \
    X(modff, 0, "MODF") \
    X(floatuisf, 0, "DWORD_TO_FLOAT") \
    X(subsf3, 0, "FLOAT_SUB FLOAT_SUBTRACT") \
    X(addsf3, 0, "FLOAT_ADD FLOAT_ADDITION") \
    X(divsf3, 0, "FLOAT_DIVIDE") \
    X(mulsf3, 0, "FLOAT_MULTIPLY") \
    X(fixsfsi, 0, "FLOAT_TO_SDWORD") \
    X(fixunssfsi, 0, "FLOAT_TO_DWORD") \
    X(s08_Float32, 0, "") \
    X(s16_Float32, 0, "") \
    X(u08_Float32, 0, "BYTE_TO_FLOAT") \
    X(u16_Float32, 0, "WORD_TO_FLOAT") \
    X(floatsisf, 0, "SDWORD_TO_FLOAT") \
    X(truncdfsf2, 0, "") \
    X(extendsfdf2, 0, "") \
    X(frexpf, 1, "") \
    X(fchop, 1, "FCHOP") \
    X(ldexpf, 1, "FLOADEXP") \
    X(funpack2, 1, "FUNPACK2") \
    X(funpack, 1, "FUNPACK") \
    X(fpack, 1, "FPACK") \
    X(fPropagateNaN, 1, "FUTILS") \
    X(sinl, 0, "DOUBLE_SIN") \
    X(cosl, 0, "DOUBLE_COS") \
    X(sincosfl, 0, "DOUBLE_COSIN") \
    X(acosl, 0, "DOUBLE_ACOS") \
    X(asinl, 0, "DOUBLE_ASIN") \
    X(asinacosfl, 0, "") \
    X(tanl, 0, "DOUBLE_TAN") \
    X(atan2l, 0, "DOUBLE_ATAN2") \
    X(atanl, 0, "DOUBLE_ATAN") \
    X(powl, 0, "DOUBLE_POW") \
    X(expl, 0, "DOUBLE_EXP") \
    X(log10l, 0, "DOUBLE_LOG10") \
    X(logl, 0, "DOUBLE_LOG") \
    X(sqrtl, 0, "DOUBLE_SQR") \
    X(double__rounding, 0, "DOUBLE_ROUND") \
    X(nearestl, 0, "DOUBLE_NEAREST") \
    X(ceill, 0, "DOUBLE_CEIL") \
    X(floorl, 0, "DOUBLE_FLOOR") \
    X(fmodl, 0, "") \
    X(moddf, 0, "DOUBLE_MODD") \
    X(dmodrem, 0, "DOUBLE_MODREM") \
    X(divdf3, 0, "DOUBLE_DIVIDE") \
    X(muldf3, 0, "DOUBLE_MULTIPLY") \
    X(subdf3, 0, "DOUBLE_SUB DOUBLE_SUBTRACT") \
    X(adddf3, 0, "DOUBLE_ADD DOUBLE_ADDITION") \
    X(fixdfsi, 0, "DOUBLE_TO_SDWORD") \
    X(fixunsdfsi, 0, "DOUBLE_TO_DWORD") \
    X(s08_Double, 0, "") \
    X(s16_Double, 0, "") \
    X(floatsidf, 0, "SDWORD_TO_DOUBLE") \
    X(floatdidf, 0, "") \
    X(u08_Double, 0, "BYTE_TO_DOUBLE") \
    X(u16_Double, 0, "WORD_TO_DOUBLE") \
    X(u32_Double, 0, "DWORD_TO_DOUBLE") \
    X(floatundidf, 0, "") \
    X(nedf2, 0, "DOUBLE_NE") \
    X(gtdf2, 0, "") \
    X(eqdf2, 0, "DOUBLE_LE") \
    X(dcompare, 0, "") \
    X(dchop, 1, "") \
    X(frexpl, 0, "") \
    X(ldexpl, 1, "") \
    X(dunpack2, 1, "") \
    X(dunpack, 1, "") \
    X(dpack, 1, "") \
    X(dtype, 0, "") \
    X(dPropagateNaN, 0, "") \
    X(sonyin, 1, "SONYIN") \
    X(rc5in, 1, "RC5IN") \
    X(usbin, 0, "USBIN") \
    X(usbout, 0, "USBOUT") \
    X(usbpoll, 0, "USBPOLL") \
    X(uart1_init, 0, "") \
    X(uart2_init, 0, "") \
    X(uart3_init, 0, "") \
    X(uart4_init, 0, "") \
    X(hbus_init, 0, "HBUSOUT HBUSIN") \
    X(busnack, 1, "BUSNACK") \
    X(bstart, 0, "BSTART") \
    X(glcd_readbyte, 0, "GLCD_READBYTE LCDREAD") \
    X(glcd_gettext, 0, "GLCD_GETTEXT") \
    X(glcd_getpos, 0, "GLCD_GETPOS") \
    X(xin, 0, "XIN") \
    X(xout, 0, "XOUT") \
    X(ncd32, 0, "NCD32") \
    X(cread, 0, "CREAD LREAD") \
    X(fin, 0, "FIN") \
    X(fix16_multiply, 0, "FIX16_MULTIPLY") \
    X(fix16_divide, 0, "FIX16_DIVIDE") \
    X(double_eq, 0, "DOUBLE_EQ") \
    X(double_gt, 0, "DOUBLE_GT") \
    X(double_lt, 0, "DOUBLE_LT")

// Names in the last column are spelled exactly as in the request list, case included, and one
// request byte may stand in several rows: serinout_bitdelay is under both SERIN and SEROUT. An
// empty last column names no request byte, and an empty keyword column, as in U32_DOUBLE, means
// that no #DISABLE keyword sets the byte. USB_ALL is the one kept row: #DISABLE USB_ALL sets four
// bytes, but the per-pass reset clears USBIN, USBOUT and USBPOLL and leaves USB_ALL set. Each row
// but the last needs its closing backslash, and a // comment between rows would swallow the rows
// after it.
#define LIBRARY_DISABLE_FIELDS(X) \
    X(USBIN, 0, "USBIN USB_ALL USB_LIBRARY", "") \
    X(USBOUT, 0, "USBOUT USB_ALL USB_LIBRARY", "") \
    X(USBPOLL, 0, "USBPOLL USB_ALL USB_LIBRARY", "") \
    X(USB_ALL, 1, "USB_ALL USB_LIBRARY", "") \
    X(I2CIN, 0, "I2CIN", "i2cin__with_stop") \
    X(I2COUT, 0, "I2COUT", "i2cout__with_stop") \
    X(BIN_TO_ASCII, 0, "BIN_TO_ASCII", "out__bin16 out__bin32 out__bin8 out__sbin16 out__sbin32 out__sbin8") \
    X(HEX_TO_ASCII, 0, "HEX_TO_ASCII", "out__hex16 out__hex32 out__hex8 out__shex16 out__shex32 out__shex8") \
    X(DEC_TO_ASCII, 0, "DEC_TO_ASCII", "out__dec16 out__dec32 out__dec8 out__sdec16 out__sdec32 out__sdec8") \
    X(FLOAT_TO_ASCII, 0, "FLOAT_TO_ASCII", "out__float") \
    X(DOUBLE_TO_ASCII, 0, "DOUBLE_TO_ASCII", "out__double") \
    X(ASCII_TO_BIN, 0, "ASCII_TO_BIN", "in__binary in__binary_32 valbin__32") \
    X(ASCII_TO_HEX, 0, "ASCII_TO_HEX", "in__hex in__hex_32") \
    X(ASCII_TO_DEC, 0, "ASCII_TO_DEC", "in__decimal in__decimal_32") \
    X(ASCII_TO_FLOAT, 0, "ASCII_TO_FLOAT", "") \
    X(ASCII_TO_DOUBLE, 0, "ASCII_TO_DOUBLE", "") \
    X(FLOAT_POW, 0, "FLOAT_POW", "powf") \
    X(FLOAT_LOG10, 0, "FLOAT_LOG10", "log10f") \
    X(FLOAT_LOG, 0, "FLOAT_LOG", "logf") \
    X(FLOAT_ACOS, 0, "FLOAT_ACOS", "acosf") \
    X(FLOAT_ASIN, 0, "FLOAT_ASIN", "asinacosf") \
    X(FLOAT_ATAN, 0, "FLOAT_ATAN", "atanf") \
    X(FLOAT_ATAN2, 0, "FLOAT_ATAN2", "atan2f") \
    X(FLOAT_TAN, 0, "FLOAT_TAN", "tanf") \
    X(FLOAT_COS, 0, "FLOAT_COS", "cosf") \
    X(FLOAT_SIN, 0, "FLOAT_SIN", "sinf") \
    X(FLOAT_COSIN, 0, "FLOAT_COSIN", "sincosf") \
    X(FLOAT_SQR, 0, "FLOAT_SQR", "sqrtf") \
    X(FLOAT_EXP, 0, "FLOAT_EXP", "expf") \
    X(FLOAT_FLOOR, 0, "FLOAT_FLOOR", "floorf") \
    X(FLOAT_CEIL, 0, "FLOAT_CEIL", "ceilf") \
    X(FLOAT_NEAREST, 0, "FLOAT_NEAREST", "nearestf") \
    X(FLOAT_MODF, 0, "FLOAT_MODF", "") \
    X(SDWORD_TO_FLOAT, 0, "SDWORD_TO_FLOAT", "") \
    X(WORD_TO_FLOAT, 0, "WORD_TO_FLOAT", "s16_Float32 u16_Float32") \
    X(BYTE_TO_FLOAT, 0, "BYTE_TO_FLOAT", "s08_Float32 u08_Float32") \
    X(FLOAT_TO_SDWORD, 0, "FLOAT_TO_SDWORD", "fixsfsi") \
    X(DWORD_TO_FLOAT, 0, "DWORD_TO_FLOAT", "fixunssfsi") \
    X(FLOAT_TO_DWORD, 0, "FLOAT_TO_DWORD", "floatuisf") \
    X(FLOAT_MULTIPLY, 0, "FLOAT_MULTIPLY", "mulsf3") \
    X(FLOAT_DIVIDE, 0, "FLOAT_DIVIDE", "divsf3") \
    X(FLOAT_MODREM, 0, "FLOAT_MODREM", "fmodrem") \
    X(FLOAT_REMAINDER, 0, "FLOAT_REMAINDER", "modff") \
    X(FLOAT_ADD, 0, "FLOAT_ADD FLOAT_ADDITION", "addsf3") \
    X(FLOAT_SUB, 0, "FLOAT_SUB FLOAT_SUBTRACT", "subsf3") \
    X(FLOAT_LT, 0, "FLOAT_LT", "ltsf2") \
    X(FLOAT_GT, 0, "FLOAT_GT", "gtsf2") \
    X(FLOAT_LE, 0, "FLOAT_LE", "lesf2") \
    X(FLOAT_GE, 0, "FLOAT_GE", "gesf2") \
    X(FLOAT_EQ, 0, "FLOAT_EQ", "eqsf2") \
    X(FLOAT_NE, 0, "FLOAT_NE", "nesf2") \
    X(FLOAT_ROUND, 0, "FLOAT_ROUND", "float__rounding") \
    X(DOUBLE_POW, 0, "DOUBLE_POW", "powl") \
    X(DOUBLE_LOG10, 0, "DOUBLE_LOG10", "log10l") \
    X(DOUBLE_LOG, 0, "DOUBLE_LOG", "logl") \
    X(DOUBLE_ACOS, 0, "DOUBLE_ACOS", "acosl") \
    X(DOUBLE_ASIN, 0, "DOUBLE_ASIN", "asinl") \
    X(DOUBLE_ATAN, 0, "DOUBLE_ATAN", "atanl") \
    X(DOUBLE_ATAN2, 0, "DOUBLE_ATAN2", "atan2l") \
    X(DOUBLE_TAN, 0, "DOUBLE_TAN", "tanl") \
    X(DOUBLE_COS, 0, "DOUBLE_COS", "cosl") \
    X(DOUBLE_SIN, 0, "DOUBLE_SIN", "sinl") \
    X(DOUBLE_COSIN, 0, "DOUBLE_COSIN", "") \
    X(DOUBLE_SQR, 0, "DOUBLE_SQR", "sqrtl") \
    X(DOUBLE_EXP, 0, "DOUBLE_EXP", "expl") \
    X(DOUBLE_FLOOR, 0, "DOUBLE_FLOOR", "floorl") \
    X(DOUBLE_CEIL, 0, "DOUBLE_CEIL", "ceill") \
    X(DOUBLE_NEAREST, 0, "DOUBLE_NEAREST", "nearestl") \
    X(DOUBLE_MODD, 0, "DOUBLE_MODD", "moddf") \
    X(FLOAT_TO_DOUBLE, 0, "FLOAT_TO_DOUBLE", "") \
    X(SQWORD_TO_DOUBLE, 0, "SQWORD_TO_DOUBLE", "floatdidf") \
    X(SDWORD_TO_DOUBLE, 0, "SDWORD_TO_DOUBLE", "floatsidf s16_Double") \
    X(SWORD_TO_DOUBLE, 0, "SWORD_TO_DOUBLE", "s08_Double s16_Double") \
    X(SBYTE_TO_DOUBLE, 0, "SBYTE_TO_DOUBLE", "s08_Double") \
    X(QWORD_TO_DOUBLE, 0, "QWORD_TO_DOUBLE", "floatundidf u32_Double") \
    X(U32_DOUBLE, 0, "", "u16_Double u32_Double") \
    X(WORD_TO_DOUBLE, 0, "WORD_TO_DOUBLE", "u08_Double u16_Double") \
    X(BYTE_TO_DOUBLE, 0, "BYTE_TO_DOUBLE", "u08_Double") \
    X(DOUBLE_TO_FLOAT, 0, "DOUBLE_TO_FLOAT", "") \
    X(DOUBLE_TO_SDWORD, 0, "DOUBLE_TO_SDWORD", "fixdfsi") \
    X(DWORD_TO_DOUBLE, 0, "DWORD_TO_DOUBLE DOUBLE_TO_DWORD", "fixunsdfsi") \
    X(DOUBLE_TO_SQWORD, 0, "DOUBLE_TO_SQWORD", "") \
    X(DOUBLE_TO_QWORD, 0, "DOUBLE_TO_QWORD", "") \
    X(DOUBLE_MULTIPLY, 0, "DOUBLE_MULTIPLY", "muldf3") \
    X(DOUBLE_DIVIDE, 0, "DOUBLE_DIVIDE", "divdf3") \
    X(DOUBLE_MODREM, 0, "DOUBLE_MODREM", "dmodrem") \
    X(DOUBLE_REMAINDER, 0, "DOUBLE_REMAINDER", "fmodl") \
    X(DOUBLE_ADD, 0, "DOUBLE_ADD DOUBLE_ADDITION", "adddf3") \
    X(DOUBLE_SUB, 0, "DOUBLE_SUB DOUBLE_SUBTRACT", "subdf3") \
    X(DOUBLE_GT, 0, "DOUBLE_GT DOUBLE_GE", "gtdf2") \
    X(DOUBLE_LT, 0, "DOUBLE_LT DOUBLE_LE DOUBLE_EQ", "eqdf2") \
    X(DOUBLE_NE, 0, "DOUBLE_NE", "nedf2") \
    X(DOUBLE_ROUND, 0, "DOUBLE_ROUND", "double__rounding") \
    X(SONYIN, 0, "SONYIN", "sonyin") \
    X(RC5IN, 0, "RC5IN", "") \
    X(ISIN, 0, "ISIN", "isin8") \
    X(ICOS, 0, "ICOS", "icos8") \
    X(EREAD, 0, "EREAD", "eread16") \
    X(EWRITE, 0, "EWRITE", "ewrite16") \
    X(CREAD, 0, "CREAD", "") \
    X(CWRITE, 0, "CWRITE", "cwrite") \
    X(CERASE, 0, "CERASE", "cerase") \
    X(CSTR, 0, "CSTR", "code_string__out") \
    X(CSTR_RAM, 0, "CSTR_RAM", "code_string__to_RAM_string") \
    X(ESTR, 0, "ESTR", "") \
    X(ESTR_RAM, 0, "ESTR_RAM", "eeprom_string__to_RAM_string") \
    X(WORD_MULTIPLY, 0, "WORD_MULTIPLY", "") \
    X(WORD_DIVIDE, 0, "WORD_DIVIDE", "") \
    X(BUTTON, 0, "BUTTON", "button") \
    X(PWM, 0, "PWM", "pwm") \
    X(PULSIN, 0, "PULSIN PULSEIN", "pulsein") \
    X(PULSOUT, 0, "PULSOUT PULSEOUT", "pulseout") \
    X(RCIN, 0, "RCIN", "rcin") \
    X(POT, 0, "POT", "pot") \
    X(COUNTER, 0, "COUNTER", "counter") \
    X(RANDOM, 0, "RANDOM", "rand_16") \
    X(SOUND, 0, "SOUND", "sound") \
    X(SOUND2, 0, "SOUND2", "") \
    X(HPWM, 0, "HPWM", "hpwm") \
    X(DTMFOUT, 0, "DTMFOUT", "dtmfout") \
    X(FREQOUT, 0, "FREQOUT", "freqout1") \
    X(SHOUT, 0, "SHOUT", "shiftout__8") \
    X(SHIN, 0, "SHIN", "shiftin__8") \
    X(SLEEP, 0, "SLEEP", "sleep") \
    X(SNOOZE, 0, "SNOOZE", "snooze") \
    X(DELAYMS, 0, "DELAYMS", "delay__ms") \
    X(DELAYUS, 0, "DELAYUS", "delay__us") \
    X(DELAYC, 0, "DELAYC", "delay__cycles") \
    X(ADIN, 0, "ADIN", "read_adc") \
    X(XIN, 0, "XIN", "") \
    X(XOUT, 0, "XOUT", "") \
    X(OREAD, 0, "OREAD", "oread") \
    X(OWRITE, 0, "OWRITE", "owrite") \
    X(OWRESET, 0, "OWRESET", "owreset1") \
    X(OWRESET_2, 0, "OWRESET", "owreset2") \
    X(RSINTO, 0, "RSINTO", "rsin__to") \
    X(RSIN, 0, "RSIN", "rsin") \
    X(RSOUT, 0, "RSOUT", "rsout") \
    X(SERIN, 0, "SERIN", "serin serin_flow serin_flow_timeout serin_getbyte serin_timeout serinout_bitdelay") \
    X(SEROUT, 0, "SEROUT", "serinout_bitdelay serout serout_flow serout_flow_timeout serout_getflow serout_putbyte") \
    X(HRSINTO, 0, "HRSINTO HRSIN1TO", "hrsin1__to") \
    X(HRSIN, 0, "HRSIN HRSIN1 HSERIN", "hrsin1") \
    X(HRSIN_RCREG_READ, 0, "HRSIN_RCREG_READ HRSIN1_RCREG_READ", "") \
    X(HRSOUT, 0, "HRSOUT HRSOUT1 HSEROUT", "hrsout1") \
    X(HRSIN2TO, 0, "HRSIN2TO", "hrsin2__to") \
    X(HRSIN2, 0, "HRSIN2 HSERIN2", "hrsin2") \
    X(HRSIN2_RCREG_READ, 0, "HRSIN2_RCREG_READ", "") \
    X(HRSOUT2, 0, "HRSOUT2 HSEROUT2", "hrsout2") \
    X(HRSIN3TO, 0, "HRSIN3TO", "hrsin3__to") \
    X(HRSIN3, 0, "HRSIN3 HSERIN3", "hrsin3") \
    X(HRSIN3_RCREG_READ, 0, "HRSIN3_RCREG_READ", "") \
    X(HRSOUT3, 0, "HRSOUT3 HSEROUT3", "hrsout3") \
    X(HRSIN4TO, 0, "HRSIN4TO", "hrsin4__to") \
    X(HRSIN4, 0, "HRSIN4 HSERIN4", "hrsin4") \
    X(HRSIN4_RCREG_READ, 0, "HRSIN4_RCREG_READ", "") \
    X(HRSOUT4, 0, "HRSOUT4 HSEROUT4", "hrsout4") \
    X(GLCD_PLOT, 0, "GLCD_PLOT GLCD_ALL", "glcd__plot") \
    X(GLCD_PIXEL, 0, "GLCD_PIXEL GLCD_ALL", "glcd__readpixel") \
    X(GLCD_WRITE, 0, "GLCD_WRITE GLCD_ALL", "Glcd__WriteByte") \
    X(GLCD_READ, 0, "GLCD_READ GLCD_ALL", "Glcd__ReadByte") \
    X(GLCD_READTEXT, 0, "GLCD_READTEXT GLCD_ALL", "") \
    X(GLCD_CLS, 0, "GLCD_CLS GLCD_ALL", "glcd__cls") \
    X(GLCD_CURSOR, 0, "GLCD_CURSOR GLCD_ALL", "glcd__cursor") \
    X(GLCD_CIRCLE, 0, "GLCD_CIRCLE GLCD_ALL", "Glcd__Circle") \
    X(GLCD_BOX, 0, "GLCD_BOX GLCD_ALL", "glcd__square") \
    X(GLCD_LINE, 0, "GLCD_LINE GLCD_ALL", "Glcd__Line Glcd__LineTo") \
    X(GLCD_LINETO, 0, "GLCD_LINETO GLCD_ALL", "Glcd__LineTo") \
    X(GLCD_LOW_LEVEL, 0, "GLCD_LOW_LEVEL GLCD_ALL", "KS0108_hCheckPage") \
    X(LCD_CLS, 0, "LCD_CLS", "gen__cls") \
    X(CURSOR, 0, "CURSOR", "lcd__const_cursor") \
    X(LCD_CURSOR, 0, "LCD_CURSOR", "cursor") \
    X(PRINT, 0, "PRINT GLCD_ALL", "print") \
    X(BUSOUT, 0, "BUSOUT", "busout__with_stop") \
    X(BUSOUTB, 0, "BUSOUTB", "busout__with_no_start") \
    X(BUSIN, 0, "BUSIN", "busin__with_stop") \
    X(BUSINB, 0, "BUSINB", "busin__no_stop_ack") \
    X(BSTART, 0, "BSTART", "") \
    X(BUSNACK, 0, "BUSNACK", "busout__send_nack") \
    X(HBUSOUT, 0, "HBUSOUT HBUS_ALL", "hbusout__with_no_start") \
    X(HBUSIN, 0, "HBUSIN HBUS_ALL", "hbusin__no_stop_ack") \
    X(HBUS_ALL, 0, "HBUS_ALL", "hbusx__wait_for_idle") \
    X(INKEY, 0, "INKEY", "inkey")
// clang-format on
