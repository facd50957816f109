;; A tail-recursive count to the size, summing the counter.
(include "prelude.scm")

(define limit (workload-size 200000000))

(define (count i acc) (if (< i limit) (count (+ i 1) (+ acc i)) acc))

(print-answer (count 0 0))
