#!/bin/sh
# Boots Debian's own kernel under qemu (TCG: no KVM here) with an initramfs that holds busybox,
# the evdev and uinput modules and the check program with the shared libraries it loads, runs
# the check as the only process and powers off. Exit 0 when the check passed, 77 (skipped) when
# the kernel, its modules, qemu or busybox are not installed, 1 otherwise.
# Usage: run_vm_check.sh CHECK_PROGRAM
set -eu

check=$1
kernel=$(ls /boot/vmlinuz-* 2>/dev/null | sort -V | tail -n 1)
release=${kernel#/boot/vmlinuz-}
modules=/lib/modules/$release/kernel/drivers/input
for need in "$kernel" "$modules/evdev.ko" "$modules/misc/uinput.ko" /bin/busybox \
            /usr/bin/qemu-system-x86_64 /usr/bin/cpio; do
    if [ -z "$need" ] || [ ! -e "$need" ]; then
        echo "SKIP: ${need:-a kernel in /boot} is missing (scripts/install-deps installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/bin" "$root/dev" "$root/proc" "$root/sys" "$root/lib/modules"
cp /bin/busybox "$root/bin/"
for tool in sh mount insmod poweroff mkdir echo; do
    ln -s busybox "$root/bin/$tool"
done
cp "$modules/evdev.ko" "$modules/misc/uinput.ko" "$root/lib/modules/"
cp "$check" "$root/bin/check"
# The program and every shared library it loads, at the paths the loader looks in.
for library in $(ldd "$check" | grep -o '/[^ ]*'); do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
done
cat > "$root/init" <<'INIT'
#!/bin/sh
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
insmod /lib/modules/evdev.ko
insmod /lib/modules/uinput.ko
/bin/check
poweroff -f
INIT
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet) > "$work/initrd"

timeout 300 qemu-system-x86_64 -accel tcg -cpu max -m 512 -nographic -no-reboot \
    -kernel "$kernel" -initrd "$work/initrd" \
    -append "console=ttyS0 quiet panic=-1" > "$work/console" 2>&1 || true
# The kernel's own console lines may share a line with the check's first one.
tr -d '\r' < "$work/console" | grep -oE '(ok  |FAIL|VM CHECK).*' || true
grep -q 'VM CHECK PASSED' "$work/console"
