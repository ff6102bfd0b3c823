# Kernel-level facts the project's checks build on: the chipset SMBus adapter with its base, the
# EEPROMs behind it, and both parallel ports (0x378 and a PCIe card's high base) with their
# registers reachable. Sets RIG_SMBUS_DRIVER, RIG_I2C_BUS, RIG_I2C_DEV, RIG_SMBUS_BASE and
# RIG_PORT_BASES (see /init).

# --- chipset SMBus ---------------------------------------------------------------------------

case $RIG_MACHINE in
  q35) RIG_SMBUS_DRIVER=i2c-i801;  rig_kind=I801;  rig_other=PIIX4 ;;
  pc)  RIG_SMBUS_DRIVER=i2c-piix4; rig_kind=PIIX4; rig_other=I801 ;;
  *)   RIG_SMBUS_DRIVER=;          rig_kind=none;  rig_other=none ;;
esac
if [ -n "$RIG_SMBUS_DRIVER" ]; then
  pass "machine type $RIG_MACHINE"
else
  fail "machine type $RIG_MACHINE" "rig.machine= on the kernel command line is not q35 or pc"
fi

RIG_I2C_BUS=
RIG_I2C_DEV=
RIG_SMBUS_BASE=
rig_names=
rig_found=0
rig_foreign=0
for rig_dir in /sys/class/i2c-adapter/i2c-*; do
  [ -e "$rig_dir/name" ] || continue
  rig_name=$(cat "$rig_dir/name")
  rig_names="$rig_names${rig_names:+, }$rig_name"
  case $rig_name in
    "SMBus $rig_kind adapter at "*)
      rig_found=$((rig_found + 1))
      RIG_I2C_BUS=${rig_dir##*/i2c-}
      RIG_SMBUS_BASE=0x${rig_name##* at }
      ;;
    "SMBus $rig_other adapter at "*)
      rig_foreign=$((rig_foreign + 1))
      ;;
  esac
done
[ -n "$RIG_I2C_BUS" ] && RIG_I2C_DEV=/dev/i2c-$RIG_I2C_BUS
export RIG_SMBUS_DRIVER RIG_I2C_BUS RIG_I2C_DEV RIG_SMBUS_BASE
note "i2c adapters: ${rig_names:-none}"

if [ "$rig_found" -eq 1 ] && [ "$rig_foreign" -eq 0 ]; then
  pass "one SMBus $rig_kind adapter, named with its base"
else
  fail "one SMBus $rig_kind adapter, named with its base" \
    "found $rig_found $rig_kind and $rig_foreign $rig_other adapters among: ${rig_names:-none}"
fi

# The base in the name must be the one the chipset decodes: BAR4 of the ICH9 SMBus function,
# configuration register 0x90 of the PIIX4 power-management function.
rig_pci_smbus_base() {
  case $RIG_MACHINE in
    q35) rig_drv=i801_smbus;  rig_reg=32 ;;
    pc)  rig_drv=piix4_smbus; rig_reg=144 ;;
    *)   echo "no chipset for machine '$RIG_MACHINE'"; return 1 ;;
  esac
  for rig_pci in /sys/bus/pci/drivers/$rig_drv/0000:*; do
    [ -e "$rig_pci/config" ] || continue
    rig_word=$(dd if="$rig_pci/config" bs=1 skip=$rig_reg count=2 2>/dev/null |
      hexdump -v -e '1/2 "%u"')
    printf '0x%04x\n' $((rig_word & 0xfff0))
    return 0
  done
  echo "no PCI function bound to $rig_drv"
  return 1
}
expect_eq "adapter base is the chipset's SMBus base register" \
  "$(rig_pci_smbus_base)" "$RIG_SMBUS_BASE"
note "chipset SMBus: $RIG_SMBUS_DRIVER, i2c-$RIG_I2C_BUS, base $RIG_SMBUS_BASE"

check "i2c-dev node for the adapter" test -c "${RIG_I2C_DEV:-/dev/i2c-none}"

# QEMU puts eight 256-byte EEPROMs at 0x50-0x57 and nothing else on the chipset bus. i2cdetect's
# default probe reads at 0x50-0x5f, so the EEPROMs see no stray writes.
rig_i2c_answers() {
  i2cdetect -y "$RIG_I2C_BUS" | sed 1d | cut -c5- | tr -s ' ' '\n' | grep -v -e '^$' -e '^--$' |
    tr '\n' ' ' | sed 's/ $//'
}
expect_eq "EEPROMs alone answer on the bus, at 0x50-0x57" \
  "50 51 52 53 54 55 56 57" "$(rig_i2c_answers 2>&1)"

# Write two neighbouring bytes with values neither holds yet, read both back: catches a write that
# is lost, lands at the wrong offset, or a read that ignores the offset.
rig_eeprom_round_trip() {
  rig_old0=$(i2cget -y "$RIG_I2C_BUS" 0x50 0x40 b) || return 1
  rig_old1=$(i2cget -y "$RIG_I2C_BUS" 0x50 0x41 b) || return 1
  rig_new0=$(printf '0x%02x' $(((rig_old0 ^ 0x5a) & 0xff)))
  rig_new1=$(printf '0x%02x' $(((rig_old1 ^ 0xa5) & 0xff)))
  i2cset -y "$RIG_I2C_BUS" 0x50 0x40 "$rig_new0" b || return 1
  i2cset -y "$RIG_I2C_BUS" 0x50 0x41 "$rig_new1" b || return 1
  rig_got0=$(i2cget -y "$RIG_I2C_BUS" 0x50 0x40 b) || return 1
  rig_got1=$(i2cget -y "$RIG_I2C_BUS" 0x50 0x41 b) || return 1
  if [ "$rig_got0 $rig_got1" != "$rig_new0 $rig_new1" ]; then
    echo "wrote $rig_new0 $rig_new1 at 0x40, read back $rig_got0 $rig_got1"
    return 1
  fi
}
check "EEPROM 0x50 write and read back through i2cset/i2cget" rig_eeprom_round_trip

# --- parallel ports --------------------------------------------------------------------------

rig_ports=$(cd /proc/sys/dev/parport 2>/dev/null && ls -d parport[0-9]* 2>/dev/null | tr '\n' ' ')
expect_eq "kernel lists two parallel ports" "parport0 parport1 " "$rig_ports"

# parport's sysctl handlers answer only a read at offset 0: a shell's byte-wise `read` gets one
# digit, so each file is taken whole with cut.
RIG_PORT_BASES=
for rig_p in $rig_ports; do
  rig_port_base=$(cut -f1 "/proc/sys/dev/parport/$rig_p/base-addr")
  RIG_PORT_BASES="$RIG_PORT_BASES${RIG_PORT_BASES:+ }$(printf '0x%x' "$rig_port_base")"
done
export RIG_PORT_BASES
note "parallel ports: $RIG_PORT_BASES"
expect_eq "parport0 at 0x378" 888 \
  "$(cut -f1 /proc/sys/dev/parport/parport0/base-addr 2>&1)"
expect_eq "parport1 at 0xe800" 59392 \
  "$(cut -f1 /proc/sys/dev/parport/parport1/base-addr 2>&1)"
check "ppdev node /dev/parport0" test -c /dev/parport0
check "ppdev node /dev/parport1" test -c /dev/parport1

# Through /dev/port, one byte at a time at exact offsets (dd seeks; a buffered reader would touch
# every port after the one asked for). Only the data register is compared: QEMU's status lines do
# not follow the data lines.
rig_outb() {
  printf "\\$(printf '%03o' "$2")" | dd of=/dev/port bs=1 seek=$(($1)) count=1 conv=notrunc 2>/dev/null
}
rig_inb() {
  dd if=/dev/port bs=1 skip=$(($1)) count=1 2>/dev/null | hexdump -v -e '1/1 "0x%02x"'
}
rig_data_register() {
  for rig_v in 0x55 0xaa 0x00 0xff; do
    rig_outb "$1" "$rig_v" || { echo "write to $1 failed"; return 1; }
    rig_got=$(rig_inb "$1")
    [ "$rig_got" = "$rig_v" ] || { echo "wrote $rig_v at $1, read back '$rig_got'"; return 1; }
  done
}
check "data register at 0x378 reads back what /dev/port wrote" rig_data_register 0x378
check "data register at 0xe800 reads back what /dev/port wrote" rig_data_register 0xe800
