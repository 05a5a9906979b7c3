#!/bin/sh
# Boots Debian's own kernel under qemu (TCG: no KVM here) with an initramfs that holds busybox,
# the evdev and uinput modules and the check program with the shared libraries it loads, runs
# the check as the only process and powers off. Exit 0 when the check passed, 77 (skipped) when
# the kernel, its modules, qemu or busybox are not installed, 1 otherwise.
# Usage: run_vm_check.sh [--program PATH]... [--library PATH]... [--module PATH]... [--udev]
#                        CHECK_PROGRAM [ARGUMENT]...
#   --program: another program for the check, in /bin with the libraries it loads;
#   --library: a library the programs open at run time, at the same path;
#   --module: a kernel module (path under the release's kernel/), loaded in the order given;
#   --udev: udev's daemon and rules, started before the check, with every device announced.
set -eu

programs=
libraries=
extra_modules=
udev=
while [ $# -gt 1 ]; do
    case $1 in
        --program) programs="$programs $2"; shift 2 ;;
        --library) libraries="$libraries $2"; shift 2 ;;
        --module) extra_modules="$extra_modules $2"; shift 2 ;;
        --udev) udev=1; shift ;;
        *) break ;;
    esac
done
check=$1
shift

kernel=$(ls /boot/vmlinuz-* 2>/dev/null | sort -V | tail -n 1)
release=${kernel#/boot/vmlinuz-}
modules=/lib/modules/$release/kernel
for need in "$kernel" "$modules/drivers/input/evdev.ko" "$modules/drivers/input/misc/uinput.ko" \
            /bin/busybox /usr/bin/qemu-system-x86_64 /usr/bin/cpio; do
    if [ -z "$need" ] || [ ! -e "$need" ]; then
        echo "SKIP: ${need:-a kernel in /boot} is missing (scripts/install-deps installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/bin" "$root/dev" "$root/proc" "$root/sys" "$root/tmp" "$root/run" \
         "$root/lib/modules"
cp /bin/busybox "$root/bin/"
for tool in sh mount insmod poweroff mkdir echo ip; do
    ln -s busybox "$root/bin/$tool"
done
load=
for module in drivers/input/evdev.ko drivers/input/misc/uinput.ko $extra_modules; do
    cp "$modules/$module" "$root/lib/modules/"
    load="$load $(basename "$module")"
done

# A file at the path the loader or the programs look for it.
place() {
    mkdir -p "$root$(dirname "$1")"
    cp -L "$1" "$root$1"
}
# A program in /bin and every shared library it loads.
install_program() {
    cp "$1" "$root/bin/$2"
    for library in $(ldd "$1" | grep -o '/[^ ]*'); do
        place "$library"
    done
}
install_program "$check" check
for program in $programs; do
    install_program "$program" "$(basename "$program")"
done
for library in $libraries; do
    place "$library"
    for dependency in $(ldd "$library" | grep -o '/[^ ]*'); do
        place "$dependency"
    done
done
start_udev=
if [ -n "$udev" ]; then
    install_program /bin/udevadm udevadm
    mkdir -p "$root/lib/systemd" "$root/lib/udev"
    ln -s /bin/udevadm "$root/lib/systemd/systemd-udevd"
    cp -r /lib/udev/rules.d "$root/lib/udev/"
    start_udev='/lib/systemd/systemd-udevd --daemon
/bin/udevadm trigger --action=add
/bin/udevadm settle'
fi

cat > "$root/init" <<INIT
#!/bin/sh
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for module in $load; do insmod /lib/modules/\$module; done
ip link set lo up
$start_udev
/bin/check $*
poweroff -f
INIT
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet) > "$work/initrd"

timeout 300 qemu-system-x86_64 -accel tcg -cpu max -m 1024 -nographic -no-reboot \
    -kernel "$kernel" -initrd "$work/initrd" \
    -append "console=ttyS0 quiet panic=-1" > "$work/console" 2>&1 || true
# The kernel's own console lines may share a line with the check's first one.
tr -d '\r' < "$work/console" | grep -oE '(ok  |FAIL|VM CHECK).*' || true
grep -q 'VM CHECK PASSED' "$work/console"
