;; The four workloads in Scheme, one source for Gambit (compiled by gsc,
;; with and without declarations) and CHICKEN (compiled by csc -O3). A tree
;; node is a pair of its children; an empty child is the empty list.

(cond-expand
  (chicken
   (import (chicken base) (chicken process-context))
   (define (program-arguments) (command-line-arguments))
   (define (sum-list l) (foldl + 0 l)))
  (gambit
   (define (program-arguments) (cdr (command-line)))
   (define (sum-list l) (fold + 0 l))))

(define (fib n) (if (< n 2) n (+ (fib (- n 1)) (fib (- n 2)))))

(define (count i acc) (if (< i 200000000) (count (+ i 1) (+ acc i)) acc))

(define (build i acc) (if (< i 0) acc (build (- i 1) (cons i acc))))

(define (list-rounds k last)
  (if (= k 0)
      last
      (list-rounds (- k 1) (sum-list (map (lambda (x) (+ x 1)) (build 999999 '()))))))

(define (make d) (if (= d 0) (cons '() '()) (cons (make (- d 1)) (make (- d 1)))))

(define (count-nodes t) (if (null? t) 0 (+ 1 (count-nodes (car t)) (count-nodes (cdr t)))))

(define (tree-rounds k sum) (if (= k 0) sum (tree-rounds (- k 1) (+ sum (count-nodes (make 18))))))

(define (trees)
  (let* ((long-lived (make 16))
         (sum (tree-rounds 40 0)))
    (+ sum (count-nodes long-lived))))

(define (run workload)
  (cond ((string=? workload "fib") (fib 32))
        ((string=? workload "loop") (count 0 0))
        ((string=? workload "lists") (list-rounds 20 0))
        ((string=? workload "trees") (trees))
        (else #f)))

(let* ((args (program-arguments))
       (answer (and (= (length args) 1) (run (car args)))))
  (if answer
      (begin (display answer) (newline))
      (begin (display "usage: workloads fib|loop|lists|trees\n" (current-error-port))
             (exit 2))))
