// The floor of the call protocol: fib, loop and trees of 经典负载 written by
// hand for x86-64, doing exactly the work every call and return must do and
// nothing more, so that the runtime's instructions and times can be read as
// ratios to it.
//
// What each transfer does, as the protocol lists it:
//  * a call writes the callee's frame whole: slot 0 the caller {F, 8}, slot 1
//    the body to return to {code, 6}, slot 2 the resume state {s, 2}, slot 3
//    a null result, slot 4 the state {1, 2}, slot 5 the closure, slot 6 on
//    the arguments; reads the code from element 0 of the closure; compares
//    the allocation pointer with the heap threshold (the collection is out of
//    line); and jumps through the code it read;
//  * a tail call keeps slots 0-2 and writes the rest;
//  * a return writes the result and the resume state into the caller's
//    slots 3 and 4 and jumps to the body in its own slot 1;
//  * a body compares its state with 1 first, then with its resume states,
//    and stops on any other.
//
// Registers between bodies: %rbx the frame, %r12 the allocation pointer,
// %xmm15 zero (the null value, a slot cleared in one store). A call of a
// function of two arguments supplies both and jumps through the closure's
// code, which takes them from slots 6 and 7.
//
// Labels inside the file are ASCII: clang's assembler takes other names only
// in quotes, which the driver's names are.

        .section .note.GNU-stack, "", @progbits

        .set CALLER,   0*16
        .set RETBODY,  1*16
        .set RETSTATE, 2*16
        .set RESULT,   3*16
        .set STATE,    4*16
        .set CLOSURE,  5*16
        .set ARG,      6*16
        .set ARG2,     7*16

        .set K_INT,   2
        .set K_FUNC,  6
        .set K_FRAME, 8
        .set ONE_ELEMENT_TUPLE, 0x10001
        .set EMPTY_TREE, 0x1000D
        .set TREE_NODE,  0x2020D

// ---------------------------------------------------------------------------
// The transfers
// ---------------------------------------------------------------------------
// The threshold test and the jump to the code in %rax, with the callee frame
// \k slots above %rbx and \filled slots of it written.
.macro ENTER k, filled
        cmp     "底线_堆阈值"(%rip), %r12
        ja      9f
        .if \k
        add     $\k*16, %rbx
        .endif
        jmp     *%rax
9:      lea     \k*16(%rbx), %rdi
        mov     $\filled, %esi
        jmp     collect_then_enter
.endm

// Slot 5 of the frame at \at(%rbx) gets the closure held in the global slot
// \global, and %rax its code.
.macro CLOSURE_INTO at, global
        movdqa  \global(%rip), %xmm0
        movdqa  %xmm0, \at+CLOSURE(%rbx)
        movq    %xmm0, %rax
        mov     (%rax), %rax
.endm

// A call of the closure in \global from a frame \k slots long, resuming this
// \body in \state; the caller has written the arguments already.
.macro CALL_CLOSURE k, body, state, global, filled = 7
        lea     \body(%rip), %rdx
        mov     %rbx, \k*16+CALLER(%rbx)
        movq    $K_FRAME, \k*16+CALLER+8(%rbx)
        mov     %rdx, \k*16+RETBODY(%rbx)
        movq    $K_FUNC, \k*16+RETBODY+8(%rbx)
        movq    $\state, \k*16+RETSTATE(%rbx)
        movq    $K_INT, \k*16+RETSTATE+8(%rbx)
        movaps  %xmm15, \k*16+RESULT(%rbx)
        movq    $1, \k*16+STATE(%rbx)
        movq    $K_INT, \k*16+STATE+8(%rbx)
        CLOSURE_INTO \k*16, \global
        ENTER   \k, \filled
.endm

// A tail call of the closure in \global: the caller's own caller, return body
// and resume state stay; the caller has written the arguments already.
.macro TAIL_CALL global, filled = 7
        movaps  %xmm15, RESULT(%rbx)
        movq    $1, STATE(%rbx)
        movq    $K_INT, STATE+8(%rbx)
        CLOSURE_INTO 0, \global
        ENTER   0, \filled
.endm

// An integer argument in \reg, into slot \slot of the frame \k slots above.
.macro INT_ARG k, slot, reg
        mov     \reg, \k*16+\slot(%rbx)
        movq    $K_INT, \k*16+\slot+8(%rbx)
.endm

// A whole value from memory, into slot \slot of the frame \k slots above.
.macro VALUE_ARG k, slot, from
        movdqa  \from, %xmm1
        movdqa  %xmm1, \k*16+\slot(%rbx)
.endm

// Return the value {\payload, \tag}, \tag naming one of the tag words below.
// The caller reads its result slot whole as soon as it resumes, so the
// result is written in one 16-byte store: a slot written as two halves and
// read whole waits for both halves to reach the cache. The resume state is
// copied by its payload, slot 4 holding an integer from the frame's start.
.macro RETURN_VALUE payload, tag
        mov     CALLER(%rbx), %rdx
        movq    \payload, %xmm0
        movhps  \tag(%rip), %xmm0
        movdqa  %xmm0, RESULT(%rdx)
        mov     RETSTATE(%rbx), %rax
        mov     %rax, STATE(%rdx)
        mov     RETBODY(%rbx), %rax
        mov     %rdx, %rbx
        jmp     *%rax
.endm

// Slot \slot of this frame gets this frame's last result, whole.
.macro KEEP_RESULT slot
        movdqa  RESULT(%rbx), %xmm0
        movdqa  %xmm0, \slot(%rbx)
.endm

        .text
// The collection due before entering the frame at %rdi, of which %esi slots
// are written; %rbx is the caller. The closure is read again afterwards: the
// collector may have moved it.
collect_then_enter:
        mov     %r12, "底线_分配指针"(%rip)
        mov     %rbx, "底线_栈指针"(%rip)
        push    %rdi
        push    %rdi
        call    "底线_调用前回收"
        pop     %rdi
        pop     %rdi
        mov     "底线_分配指针"(%rip), %r12
        pxor    %xmm15, %xmm15
        mov     %rdi, %rbx
        mov     CLOSURE(%rbx), %rax
        mov     (%rax), %rax
        jmp     *%rax

unknown_state:
        mov     %rbx, %rdi
        call    "底线_不认识的调用序数"

// "底线_进入"(code, frame, allocation pointer): runs bodies from the code with
// the frame until one returns to the exit continuation. The native stack is
// left 16-byte aligned for the calls to the collector.
        .globl  "底线_进入"
"底线_进入":
        push    %rbx
        push    %r12
        sub     $8, %rsp
        mov     %rsi, %rbx
        mov     %rdx, %r12
        pxor    %xmm15, %xmm15
        jmp     *%rdi

        .globl  "底线_退出续延"
"底线_退出续延":
        mov     %r12, "底线_分配指针"(%rip)
        mov     %rbx, "底线_栈指针"(%rip)
        add     $8, %rsp
        pop     %r12
        pop     %rbx
        ret

// ---------------------------------------------------------------------------
// fib n = if n < 2 then n else fib (n - 1) + fib (n - 2)
// Slot 6 n, slot 7 fib (n - 1); the callee frame at slot 8.
// ---------------------------------------------------------------------------
        .globl  "底线_斐波那契体"
"底线_斐波那契体":
fib_body:
        cmpq    $1, STATE(%rbx)
        jne     fib_resume
        mov     ARG(%rbx), %rcx
        cmp     $2, %rcx
        jl      fib_leaf
        movaps  %xmm15, 7*16(%rbx)
        dec     %rcx
        INT_ARG 8, ARG, %rcx
        CALL_CLOSURE 8, fib_body, 2, fib_closure
fib_leaf:
        RETURN_VALUE %rcx, int_tag
fib_resume:
        cmpq    $2, STATE(%rbx)
        jne     fib_resume_3
        KEEP_RESULT 7*16
        mov     ARG(%rbx), %rcx
        sub     $2, %rcx
        INT_ARG 8, ARG, %rcx
        CALL_CLOSURE 8, fib_body, 3, fib_closure
fib_resume_3:
        cmpq    $3, STATE(%rbx)
        jne     unknown_state
        mov     7*16(%rbx), %rcx
        add     RESULT(%rbx), %rcx
        RETURN_VALUE %rcx, int_tag

// ---------------------------------------------------------------------------
// count i acc = if i < limit then count (i + 1) (acc + i) else acc
// Slots 6 and 7 i and acc.
// ---------------------------------------------------------------------------
        .globl  "底线_计数体"
"底线_计数体":
count_body:
        cmpq    $1, STATE(%rbx)
        jne     unknown_state
        mov     ARG(%rbx), %rcx
        cmp     "底线_计数上限"(%rip), %rcx
        jge     count_done
        mov     ARG2(%rbx), %rdx
        add     %rcx, %rdx
        inc     %rcx
        INT_ARG 0, ARG, %rcx
        INT_ARG 0, ARG2, %rdx
        TAIL_CALL count_closure, 8
count_done:
        mov     ARG2(%rbx), %rcx
        RETURN_VALUE %rcx, int_tag

// ---------------------------------------------------------------------------
// make d = if d = 0 then Node (Empty, Empty) else Node (make (d - 1), make (d - 1))
// Slot 6 d, slot 7 the left subtree; the callee frame at slot 8. A node is
// two slots at the allocation pointer.
// ---------------------------------------------------------------------------
make_body:
        cmpq    $1, STATE(%rbx)
        jne     make_resume
        mov     ARG(%rbx), %rcx
        test    %rcx, %rcx
        jz      make_leaf
        movaps  %xmm15, 7*16(%rbx)
        dec     %rcx
        INT_ARG 8, ARG, %rcx
        CALL_CLOSURE 8, make_body, 2, make_closure
make_leaf:
        movq    $0, 0(%r12)
        movq    $EMPTY_TREE, 8(%r12)
        movq    $0, 16(%r12)
        movq    $EMPTY_TREE, 24(%r12)
        mov     %r12, %rcx
        add     $32, %r12
        RETURN_VALUE %rcx, node_tag
make_resume:
        cmpq    $2, STATE(%rbx)
        jne     make_resume_3
        KEEP_RESULT 7*16
        mov     ARG(%rbx), %rcx
        dec     %rcx
        INT_ARG 8, ARG, %rcx
        CALL_CLOSURE 8, make_body, 3, make_closure
make_resume_3:
        cmpq    $3, STATE(%rbx)
        jne     unknown_state
        movdqa  7*16(%rbx), %xmm0
        movdqa  %xmm0, 0(%r12)
        movdqa  RESULT(%rbx), %xmm0
        movdqa  %xmm0, 16(%r12)
        mov     %r12, %rcx
        add     $32, %r12
        RETURN_VALUE %rcx, node_tag

// ---------------------------------------------------------------------------
// count Empty = 0 | count (Node (l, r)) = 1 + count l + count r
// Slot 6 the tree, slot 7 the left count; the callee frame at slot 8.
// ---------------------------------------------------------------------------
nodes_body:
        cmpq    $1, STATE(%rbx)
        jne     nodes_resume
        mov     ARG+8(%rbx), %rcx
        shr     $16, %rcx
        cmp     $1, %ecx
        je      nodes_leaf
        movaps  %xmm15, 7*16(%rbx)
        mov     ARG(%rbx), %rcx
        VALUE_ARG 8, ARG, 0(%rcx)
        CALL_CLOSURE 8, nodes_body, 2, nodes_closure
nodes_leaf:
        xor     %ecx, %ecx
        RETURN_VALUE %rcx, int_tag
nodes_resume:
        cmpq    $2, STATE(%rbx)
        jne     nodes_resume_3
        KEEP_RESULT 7*16
        mov     ARG(%rbx), %rcx
        VALUE_ARG 8, ARG, 16(%rcx)
        CALL_CLOSURE 8, nodes_body, 3, nodes_closure
nodes_resume_3:
        cmpq    $3, STATE(%rbx)
        jne     unknown_state
        mov     7*16(%rbx), %rcx
        add     RESULT(%rbx), %rcx
        inc     %rcx
        RETURN_VALUE %rcx, int_tag

// ---------------------------------------------------------------------------
// rounds k sum = if k = 0 then sum else rounds (k - 1) (sum + count (make 18))
// Slots 6 and 7 k and sum; the callee frame at slot 8.
// ---------------------------------------------------------------------------
rounds_body:
        cmpq    $1, STATE(%rbx)
        jne     rounds_resume
        mov     ARG(%rbx), %rcx
        test    %rcx, %rcx
        jz      rounds_done
        mov     $18, %ecx
        INT_ARG 8, ARG, %rcx
        CALL_CLOSURE 8, rounds_body, 2, make_closure
rounds_done:
        mov     ARG2(%rbx), %rcx
        RETURN_VALUE %rcx, int_tag
rounds_resume:
        cmpq    $2, STATE(%rbx)
        jne     rounds_resume_3
        VALUE_ARG 8, ARG, RESULT(%rbx)
        CALL_CLOSURE 8, rounds_body, 3, nodes_closure
rounds_resume_3:
        cmpq    $3, STATE(%rbx)
        jne     unknown_state
        mov     ARG(%rbx), %rcx
        dec     %rcx
        mov     ARG2(%rbx), %rdx
        add     RESULT(%rbx), %rdx
        INT_ARG 0, ARG, %rcx
        INT_ARG 0, ARG2, %rdx
        TAIL_CALL rounds_closure, 8

// ---------------------------------------------------------------------------
// main k = let long_lived = make 16 in rounds k 0 + count long_lived
// Slot 6 k, slot 7 the long-lived tree, slot 8 the rounds' sum; the callee
// frame at slot 9.
// ---------------------------------------------------------------------------
        .globl  "底线_树负载体"
"底线_树负载体":
trees_body:
        cmpq    $1, STATE(%rbx)
        jne     trees_resume
        movaps  %xmm15, 7*16(%rbx)
        movaps  %xmm15, 8*16(%rbx)
        mov     $16, %ecx
        INT_ARG 9, ARG, %rcx
        CALL_CLOSURE 9, trees_body, 2, make_closure
trees_resume:
        cmpq    $2, STATE(%rbx)
        jne     trees_resume_3
        KEEP_RESULT 7*16
        VALUE_ARG 9, ARG, ARG(%rbx)
        xor     %ecx, %ecx
        INT_ARG 9, ARG2, %rcx
        CALL_CLOSURE 9, trees_body, 3, rounds_closure, 8
trees_resume_3:
        cmpq    $3, STATE(%rbx)
        jne     trees_resume_4
        KEEP_RESULT 8*16
        VALUE_ARG 9, ARG, 7*16(%rbx)
        CALL_CLOSURE 9, trees_body, 4, nodes_closure
trees_resume_4:
        cmpq    $4, STATE(%rbx)
        jne     unknown_state
        mov     8*16(%rbx), %rcx
        add     RESULT(%rbx), %rcx
        RETURN_VALUE %rcx, int_tag

// ---------------------------------------------------------------------------
// The closures, each a one-element tuple of its code, and the global slots
// that hold them.
// ---------------------------------------------------------------------------
        .section .rodata
int_tag:        .quad K_INT
node_tag:       .quad TREE_NODE

        .data
        .balign 16
fib_code:       .quad fib_body, K_FUNC
count_code:     .quad count_body, K_FUNC
make_code:      .quad make_body, K_FUNC
nodes_code:     .quad nodes_body, K_FUNC
rounds_code:    .quad rounds_body, K_FUNC

        .globl  "底线_斐波那契", "底线_计数"
"底线_斐波那契":
fib_closure:    .quad fib_code, ONE_ELEMENT_TUPLE
"底线_计数":
count_closure:  .quad count_code, ONE_ELEMENT_TUPLE
make_closure:   .quad make_code, ONE_ELEMENT_TUPLE
nodes_closure:  .quad nodes_code, ONE_ELEMENT_TUPLE
rounds_closure: .quad rounds_code, ONE_ELEMENT_TUPLE
